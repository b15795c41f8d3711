// Small files the program writes for the operator's eyes only (statement texts, notes):
// they hold consignees' personal data, so they live in a private per-user folder.
#pragma once

#include "util/carpetas.h" // state_folder(), where they live

#include <string>

namespace rez {

// Replaces the file `name` of the state folder with `content` (mode 0600). False when it cannot
// be written; callers go on without it.
bool write_state_file(const std::string& name, const std::string& content);

} // namespace rez
