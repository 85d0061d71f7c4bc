/* The public header alone in a C89 translation unit: it must compile without
 * a warning, and each function must fit its pointer type. */
#include "cssfilter.h"

CssFilterImportFunction headerImportFunction(void) { return ZV_Import; }
CssFilterExportFunction headerExportFunction(void) { return ZV_Export; }
CssFilterInfoFunction headerInfoFunction(void) { return GetFilterInfo; }

int headerStatusIsFailure(unsigned short status) {
  return status == CSSFILTER_STATUS_BAD_INPUT || status == CSSFILTER_STATUS_OUT_OF_MEMORY ||
         status == CSSFILTER_STATUS_WRITE_ERROR || status == CSSFILTER_STATUS_FAILED ||
         status == CSSFILTER_STATUS_VERSION_TOO_NEW ||
         status == CSSFILTER_STATUS_INVALID_STYLE_NAME;
}
