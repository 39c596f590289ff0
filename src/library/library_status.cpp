// The statuses are constants only; this file keeps the library target non-empty until the
// codec and the open-library layer arrive.
#include "library/library_status.h"
