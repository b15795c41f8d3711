#include "util/huella.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rez {
namespace {

std::string bytes_0_a_255(int veces) {
    std::string s;
    for (int v = 0; v < veces; ++v)
        for (int b = 0; b < 256; ++b)
            s.push_back(static_cast<char>(b));
    return s;
}

TEST(Huella, Sha256DeLosVectoresConocidos) {
    struct Caso {
        const char* que;
        std::string bytes;
        const char* sha256;
    };
    const std::vector<Caso> casos = {
        {"vacio", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"dos bloques", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        // A NUL is a byte like any other: the text does not end there.
        {"con NUL", std::string("a\0b", 3), "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138"},
        {"un millon de a", std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // Every byte value, about a megabyte: no byte is taken as a sign or a character.
        {"todos los bytes", bytes_0_a_255(4097), "dd7e5c49d123e860c8bb7016bada722b5d0baa37ef8b19d5e270cf2a3000c31d"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        EXPECT_EQ(sha256_hex(c.bytes), c.sha256);
    }
}

} // namespace
} // namespace rez
