#pragma once
// The icon by the clock, wired to this run: a click opens the window with a launch code (as a
// second start does), «اقفل يارو» quits as the page's quit does.
#include "api/app.h"
#include "app/settings.h"

namespace yaro {

void startTray(App& app, const Settings& s);

}  // namespace yaro
