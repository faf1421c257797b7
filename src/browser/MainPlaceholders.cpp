// Empty handlers of the main window whose work belongs to other files. Each
// owner deletes its bodies here when its own file lands.
#include "Main.h"

