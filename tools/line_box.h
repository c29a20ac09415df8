// The line and box tools, declared with the other shape tools.
#pragma once
#include "tools/shape_tool.h"
#include "tools/shape_tools.h"
