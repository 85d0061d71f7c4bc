// library/: the shared library (cssfilter.dll on Windows) and the list of
// its exports. It may include every layer below it: platform/, format/,
// model/, parser/, import/ and export/.
//
// The shared library itself. Its three exported functions live with their
// subsystems (GetFilterInfo in model/, ZV_Import in import/, ZV_Export in
// export/); everything else stays hidden. The public header is read beside
// the import's own declaration, so that the compiler holds the two to each
// other.
#include "include/cssfilter.h"
#include "import/importer.h"
