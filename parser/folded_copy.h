#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "model/text.h"

namespace cssfilter {

// A lower-cased copy of a text: the text itself when it has no capital
// letter, else on the stack when it is short, on the heap otherwise. The
// caller's text is never changed and must outlive this.
class FoldedCopy {
 public:
  explicit FoldedCopy(std::string_view text) : view_(text) {
    size_t firstCapital = 0;
    while (firstCapital < text.size() && !isUpperChar(text[firstCapital])) ++firstCapital;
    if (firstCapital == text.size()) return;
    char* out = small_;
    if (text.size() > sizeof small_) {
      large_ = std::make_unique<char[]>(text.size());
      out = large_.get();
    }
    std::memcpy(out, text.data(), firstCapital);
    for (size_t i = firstCapital; i < text.size(); ++i) out[i] = toLowerChar(text[i]);
    view_ = std::string_view(out, text.size());
  }
  FoldedCopy(const FoldedCopy&) = delete;
  FoldedCopy& operator=(const FoldedCopy&) = delete;
  std::string_view view() const { return view_; }

 private:
  std::string_view view_;
  std::unique_ptr<char[]> large_;
  char small_[64];
};

}  // namespace cssfilter
