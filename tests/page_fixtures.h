// What the tests of several pages share: the page keys, files told apart by a mark, and the
// pages of the editor under test.
#pragma once
#include <string>
#include <vector>

#include "canvas/page.h"
#include "tests/test_support.h"

inline const ScriptKey CTRL_PGDN = extended_key(0x76);
inline const ScriptKey CTRL_PGUP = extended_key(0x84);
inline const ScriptKey CTRL_TAB = extended_key(0x94);
inline const ScriptKey SHIFT_TAB = extended_key(0x0F);
inline const ScriptKey CTRL_N = plain_key(0x0E);
inline const ScriptKey CTRL_O = plain_key(0x0F);
inline const ScriptKey CTRL_W = plain_key(0x17);
inline const ScriptKey CTRL_Z = plain_key(0x1A);
inline const ScriptKey ESC = plain_key(27);

// A key pressed and held for long enough.
std::vector<ScriptStep> press(ScriptKey key);

// Writes a GROB file of 40 x 30 (or the rows' size, when larger) with the rows drawn at its
// top-left.
void write_picture(const char* name, const std::vector<std::string>& rows);

// A.GRO, B.GRO and C.GRO, of one mark each in their top row, told apart by where it is.
void write_three_files();

// The top row's first three pixels of the page's image: which of the three files it is.
std::string corner(Page& page);

// The page at the index of the editor under test.
Page& page_at(size_t index);
