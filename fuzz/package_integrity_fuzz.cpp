// Reads an arbitrary file as a package the way start-up does: validates its
// check tail and deciphers its description. Also checks that the cipher gives
// back whatever it enciphered.
#include <cstdlib>
#include <cstring>

#include "errors/application_exception.h"
#include "errors/error.h"
#include "fuzz_input_file.h"
#include "storage/common_storage.h"
#include "storage/package_cipher.h"
#include "storage/rc_validator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> plain(data, data + size - size % 16);
    std::vector<char> round = plain;
    PackageCipher::Encipher(round);
    PackageCipher::Decipher(round);
    if (round != plain) std::abort();

    const std::wstring& path = writeFuzzInput(data, size);
    try {
        RCValidator().Validate(path);
        CommonStorage storage(path, 21);
        storage.ReadDecryptedChunk(L"CFG");
    } catch (const ApplicationException&) {
    } catch (const FileException&) {
    } catch (const CryptographyException&) {
    }
    return 0;
}
