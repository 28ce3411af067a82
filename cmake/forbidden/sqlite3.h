#pragma once
// game/ and runtime/ are built with this folder first in their include path, so that a library
// of the platform floor cannot be reached from above it.
#error "<sqlite3.h> is used only in platform/storage/ and platform/services/; reach it through the platform's interfaces"
