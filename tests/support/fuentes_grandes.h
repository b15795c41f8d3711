// Source files of many guides, built from the samples, for runs that must last a while.
#pragma once

#include <string>

namespace rez::test {

// The YUMO sample with its first guide repeated `guias` times, numbered "YG000001" onwards.
std::string yumo_con_guias(int guias);

} // namespace rez::test
