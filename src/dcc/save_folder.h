// The folder the save dialog of an offer starts in.
#pragma once

#include <string>

namespace parlix::dcc {

// The folder a file was last saved to in this run; before the first, the user's download folder
// as the desktop names it (XDG_DOWNLOAD_DIR in ${XDG_CONFIG_HOME:-~/.config}/user-dirs.dirs,
// "$HOME/..." expanded), else ~/Downloads when it exists, else the home folder. Empty when not
// even a home folder is known. UTF-8 paths as UTF-16. UI thread.
std::u16string SaveFolder();

// Remembers the folder of chosenPath ("/a/b/f.txt" -> "/a/b") for the next SaveFolder.
void RememberSaveFolder(const std::u16string& chosenPath);

}  // namespace parlix::dcc
