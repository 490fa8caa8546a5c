// The trigger is header-only; this unit checks that the header stands alone.
#include "engine/ui/event_trigger.h"
