// Builds host style-table blocks (the input of ZV_Export) for tests and
// fuzzing. The builder lives in the host library (host/lib), which the
// stand-in host shares; the names stay available here under cssfilter::test.
#pragma once

#include "host/lib/style_table_builder.h"

namespace cssfilter::test {

using host::GlobalBlock;
using host::NamedEntrySpec;
using host::StyleSpec;
using host::StyleTable;
using host::StyleTableBuilder;

}  // namespace cssfilter::test
