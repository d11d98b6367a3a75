#pragma once
// What differs between the hosts the game runs in, the desktop (DesktopHost.cpp) and a browser
// page (BrowserHost.cpp); exactly one of the two is built. Everything else, the window backend
// included (SDL draws on the page's canvas), is the same code on both.
//
//   desktop   the frame loop is a loop; files are durable once written; HTTP over libcurl; the
//             fonts are Debian's files
//   browser   the page's animation frames run the frame loop; the user folder lives in memory
//             and is copied to the browser's storage (IndexedDB) after every write; HTTP
//             through the browser's fetch; fallback fonts are fetched when a letter needs one

#include "platform/FontSource.h"
#include "platform/HttpClient.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tarvo {

class Settings;

namespace host {

// Runs frame() until it returns false. In a browser this returns at once (the page calls frame
// on every animation frame) and frame() must not block.
void runFrameLoop(std::function<bool()> frame);
// Whether the host paces frames itself (a page's animation frames): the window must not wait.
bool pacesFrames();
// Whether the game can end itself: a desktop program can; a page cannot close its tab, so
// nothing there offers to quit.
bool canQuit();

// A file of the user folder was written: the browser copies the folder to its storage now
// (coalesced while a copy runs). Nothing to do on a desktop.
void storageWritten();
// Calls tell, once, with the reason when what is written will not be kept (a browser that
// refuses its storage, a private window, a full disk): at once when that is known already,
// else when a later copy fails. Null clears it. Never on a desktop (its writes report their own).
void onStorageProblem(std::function<void(const std::string& why)> tell);

// What to do when the host is about to go away without another frame (a page hidden or left):
// the record is written then. Null clears it. Nothing on a desktop (the window's own events do).
void onLeaving(std::function<void()> save);

// Lets the host's automation run script text against the game on show (a page's
// window.tarvo.live); run returns what the script printed. Nothing on a desktop.
void offerLiveScripts(std::function<std::string(const std::string&)> run);

// The text fonts' files: on a desktop they are opened where they lie; in a browser the fallback
// faces are fetched from the page's site when first asked for (FontSource.h).
FontSource& fontSource();

// The HTTP client for the cloud calls ("cloud" settings; "{userDir}" in cloud.caFile).
std::unique_ptr<HttpClient> makeHttpClient(const Settings& settings, const std::filesystem::path& userDir);

}  // namespace host
}  // namespace tarvo
