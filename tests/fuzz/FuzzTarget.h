#pragma once

// One fuzz harness per parser of outside input. Each harness feeds the input to the parser and
// checks a property of what comes out (decode, encode, decode again and compare; output well
// formed), not only that nothing crashes.
//
// Built two ways from the same source: with clang's libFuzzer (LUMARO_LIBFUZZER, scripts/fuzz),
// where a failed check aborts so the fuzzer keeps the input; and into the replay test, where a
// failed check throws so the test names the corpus file and goes on with the next one.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace lumaro::fuzz {

using Entry = void (*)(const QByteArray &input);

// The replay test's list of harnesses, filled by LUMARO_FUZZ_TARGET.
struct Registration
{
    Registration(const char *name, Entry entry);
};

// What a failed check throws in the replay test.
struct CheckFailure
{
    QString message;
};

[[noreturn]] void fail(const char *file, int line, const char *condition, const QString &detail);

// Once per process: silences the logger (harnesses feed it garbage on purpose).
void prepare();

// A private folder for harnesses that read files, on tmpfs where there is one (the settings
// store syncs what it writes).
QString scratchDirectory();

} // namespace lumaro::fuzz

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::lumaro::fuzz::fail(__FILE__, __LINE__, #condition, QString());                       \
    } while (false)

// A failed check with a description of the values involved.
#define FUZZ_CHECK_MSG(condition, detail)                                                          \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::lumaro::fuzz::fail(__FILE__, __LINE__, #condition, (detail));                        \
    } while (false)

#ifdef LUMARO_LIBFUZZER
#define LUMARO_FUZZ_TARGET(name)                                                                   \
    static void fuzzOne_##name(const QByteArray &input);                                           \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)              \
    {                                                                                              \
        ::lumaro::fuzz::prepare();                                                                 \
        /* Raw data, so a read past the end lands outside libFuzzer's exact-size buffer. */        \
        fuzzOne_##name(                                                                            \
            QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));       \
        return 0;                                                                                  \
    }                                                                                              \
    static void fuzzOne_##name(const QByteArray &input)
#else
#define LUMARO_FUZZ_TARGET(name)                                                                   \
    static void fuzzOne_##name(const QByteArray &input);                                           \
    static const ::lumaro::fuzz::Registration fuzzRegistration_##name(#name, fuzzOne_##name);      \
    static void fuzzOne_##name(const QByteArray &input)
#endif
