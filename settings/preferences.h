// The user's preferences kept between starts, apart from VELDOR.CFG: a file of "name value"
// lines in $XDG_CONFIG_HOME/veldor (~/.config/veldor when that is unset).
#pragma once
#include <string>

// The file's path, or "" when there is no home to keep it in.
std::string preferences_path();

// The value of the preference ("" when it is not set or the file cannot be read).
std::string preference(const std::string& name);

// Sets the preference, keeping the others: the file is written beside the old one and renamed
// over it (its folder made, private, when missing). False when it cannot be written.
bool set_preference(const std::string& name, const std::string& value);
