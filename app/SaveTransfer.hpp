#pragma once
// `velmora --export FILE` and `velmora --import FILE`: the save as text, without a window, on
// the preferences database in the data folder. The exit status: 0 done, 1 refused (the message
// on standard error says why; nothing changed).
#include <string>

namespace velmora {

// Writes the stored text of the save to `file`, exactly as stored.
int ExportSaveFile(const std::string& file);
// Reads `file`, checks the whole save in it (blanks around it allowed), keeps the stored one
// as a backup, and stores the imported one (Время set to now, as after a cloud load).
int ImportSaveFile(const std::string& file);

}  // namespace velmora
