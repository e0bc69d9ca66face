#pragma once
// Test data files under tests/fixtures/, found through the source folder the
// build records.
#include <string>
#include <vector>

std::string fixturePath(const std::string& name);
std::vector<char> readFixture(const std::string& name);
