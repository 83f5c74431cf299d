// Fuzz target: opening a data file of any bytes, with or without a write-ahead log beside it,
// and walking it in key order. Whatever the bytes, the record manager answers with a status:
// it never crashes, and the walk ends.
//
// The input: four bytes (little-endian) giving the length of the data file's part, that part,
// and the rest as Kro_Phon.dta-wal (no log file when the rest is empty). A length past the
// end takes the whole rest.
#include "fuzz/ScratchDir.h"
#include "store/RecordManager.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

using Fuzz::Check;

bool Known(short status)
{
    switch (status) {
    case Btr::Success:
    case Btr::IoError:
    case Btr::EndOfFile:
    case Btr::FileNotFound:
    case Btr::NotADataFile:
    case Btr::AccessDenied:
    case Btr::FileLocked:
        return true;
    default:
        return false;
    }
}

// Far more records than the largest input can hold; a walk past it is going round in circles.
constexpr int kMaxWalk = 100000;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Check(WBtrvInit("") == Btr::Success, "the record manager starts");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const std::uint32_t declared = std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 | std::uint32_t(data[2]) << 16
                                 | std::uint32_t(data[3]) << 24;
    const char* rest = reinterpret_cast<const char*>(data) + 4;
    const size_t dataLength = std::min<size_t>(declared, size - 4);
    const size_t walLength = size - 4 - dataLength;

    const std::string path = Fuzz::ScratchDir() + "/Kro_Phon.dta";
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        ::unlink((path + suffix).c_str());
    Fuzz::WriteFile(path, rest, dataLength);
    if (walLength > 0)
        Fuzz::WriteFile(path + "-wal", rest + dataLength, walLength);

    std::array<char, Btr::kPosBlockSize> posBlock{};
    std::array<char, Btr::kRecordSize> record{};
    std::array<char, 255> key{};
    std::memcpy(key.data(), path.data(), path.size());
    unsigned short length = Btr::kRecordSize;
    const short opened = btrcall(Btr::Open, posBlock.data(), record.data(), &length, key.data(), short(path.size()), 0);
    Check(Known(opened) && opened != Btr::EndOfFile, "Open answers with one of its statuses");
    if (opened != Btr::Success)
        return 0;

    short status = btrcall(Btr::GetFirst, posBlock.data(), record.data(), &length, key.data(), Btr::kKeySize, 0);
    int walked = 0;
    while (status == Btr::Success) {
        Check(length == Btr::kRecordSize, "a record has 2000 bytes");
        Check(std::memcmp(key.data(), record.data(), Btr::kKeySize) == 0, "the key is the record's first 60 bytes");
        Check(++walked <= kMaxWalk, "the walk ends");
        length = Btr::kRecordSize;
        status = btrcall(Btr::GetNext, posBlock.data(), record.data(), &length, key.data(), Btr::kKeySize, 0);
    }
    Check(Known(status), "a Get answers with one of its statuses");
    Check(btrcall(Btr::Close, posBlock.data(), record.data(), &length, key.data(), Btr::kKeySize, 0) == Btr::Success,
          "Close succeeds");
    return 0;
}
