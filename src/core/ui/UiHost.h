#pragma once

#include "core/ui/BookmarkHost.h"
#include "core/ui/ComposerHost.h"
#include "core/ui/Prompts.h"
#include "core/ui/SearchHost.h"
#include "core/ui/WorkHost.h"

namespace brevanto {

// Everything the core needs to show or ask, feature by feature. A part of the core takes only the
// interfaces it asks; the session and the parts that ask for most take the whole. The GUI
// implements it with real dialogs; tests use a scripted host that records messages and answers
// from a queue.
class UiHost : public Prompts, public WorkHost, public ComposerHost, public SearchHost, public BookmarkHost {
};

} // namespace brevanto
