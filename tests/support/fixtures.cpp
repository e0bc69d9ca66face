/*
 * Finds test data files beneath the folder named by the GS_TEST_FIXTURES build definition and
 * reads one whole, opened in binary so no line ending is changed.
 */
#include "support/fixtures.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

std::string fixturePath(const std::string& name) { return std::string(GS_TEST_FIXTURES) + "/" + name; }

std::vector<char> readFixture(const std::string& name) {
    std::ifstream in(fixturePath(name), std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture " + name);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
