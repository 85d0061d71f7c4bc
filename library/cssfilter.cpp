// library/: the shared library (cssfilter.dll on Windows) and the list of
// its exports. It may include every layer below it: platform/, format/,
// model/, parser/, import/ and export/.
//
// The shared library itself. Its three exported functions live with their
// subsystems (GetFilterInfo in model/, ZV_Import in import/, ZV_Export in
// export/); everything else stays hidden. The public header is read beside
// their own declarations, so that the compiler holds each pair to the same
// type (a host calls them through the header's pointer types).
#include "include/cssfilter.h"
#include "export/exporter.h"
#include "import/importer.h"
#include "model/filter_info.h"
