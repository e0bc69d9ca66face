#pragma once
// The bytes of a file from tests/gamedata/fixtures, compiled into the tests.
#include <string>
#include <string_view>

std::string fixture(std::string_view name);
