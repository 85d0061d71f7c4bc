// The public header alone in a C++ translation unit: it must compile without
// a warning, and each function must fit its pointer type.
#include "cssfilter.h"

CssFilterImportFunction headerImportFunctionCpp() { return ZV_Import; }
CssFilterExportFunction headerExportFunctionCpp() { return ZV_Export; }
CssFilterInfoFunction headerInfoFunctionCpp() { return GetFilterInfo; }
