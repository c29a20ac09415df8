// The folder where libX11 keeps its compiled copy of the locale's compose table for the
// editor, named to it while SDL opens the window's input method.
#pragma once

// When the window's input method opens, libX11 reads the locale's compose table (the text
// tool's dead keys and Compose sequences), 8 ms or more of every start, unless it finds its
// own compiled copy in the folder XCOMPOSECACHE names, where it keeps one (for any user but
// root, and only in a folder that exists and is that user's alone). This names one of the
// editor's own, $XDG_CACHE_HOME/veldor/compose (~/.cache/veldor/compose), made private,
// unless the user named another; false when none was named (root, no home, a folder that
// cannot be made private). The caller takes the name away again once SDL has started.
bool name_compose_cache();
