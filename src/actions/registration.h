#pragma once

namespace yaro {

struct App;

// Registers the desktop operations with the cascade: the catalogue look-ups, the action
// dispatcher on the platform's desktop, and pending confirmations.
void registerDesktop(App& app);

}  // namespace yaro
