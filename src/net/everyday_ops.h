#pragma once
// Registers the clock lines, the weather report, the video search and music detection.
namespace yaro {

struct CascadeOps;

// Music detection copies the catalogue look-ups registered so far for its veto, so this runs
// after the catalogues are registered.
void registerEverydayOps(CascadeOps& ops);

}  // namespace yaro
