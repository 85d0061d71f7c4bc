// library/: the shared library (cssfilter.dll on Windows) and the list of
// its exports. It may include every layer below it: platform/, format/,
// model/, parser/, import/ and export/.
//
// The shared library itself. Its three exported functions live with their
// subsystems (GetFilterInfo in model/, ZV_Import in import/, ZV_Export in
// export/); everything else stays hidden. The public header is read beside
// their own declarations, so that the compiler holds each pair to the same
// type (a host calls them through the header's pointer types), and its
// numbers are held to the filter's own.
#include "include/cssfilter.h"
#include "export/exporter.h"
#include "import/importer.h"
#include "model/filter_info.h"
#include "model/status.h"

namespace cssfilter {
namespace {

constexpr bool statusIs(int code, FilterStatus status) { return code == static_cast<int>(status); }

static_assert(statusIs(CSSFILTER_STATUS_OK, FilterStatus::Ok));
static_assert(statusIs(CSSFILTER_STATUS_BAD_INPUT, FilterStatus::BadInput));
static_assert(statusIs(CSSFILTER_STATUS_OUT_OF_MEMORY, FilterStatus::OutOfMemory));
static_assert(statusIs(CSSFILTER_STATUS_WRITE_ERROR, FilterStatus::WriteError));
static_assert(statusIs(CSSFILTER_STATUS_FAILED, FilterStatus::Failed));
static_assert(statusIs(CSSFILTER_STATUS_VERSION_TOO_NEW, FilterStatus::VersionTooNew));
static_assert(statusIs(CSSFILTER_STATUS_INVALID_STYLE_NAME, FilterStatus::InvalidStyleName));
static_assert(CSSFILTER_INFO_SIZE == FilterInfo::kRecordSize);
static_assert(CSSFILTER_EXPORT_OPTIONS_SIZE == CssExporter::kOptionsSize);

}  // namespace
}  // namespace cssfilter
