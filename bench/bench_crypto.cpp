// Enciphering and deciphering the data text of 10,000 services (about
// 3 MB with short values) through the program's data-file path, against the same
// bytes through raw OpenSSL and zlib calls in the same run. At the end the
// ratio program / raw is printed for each direction; the program's path
// should cost no more than 1.5 times the raw calls.
#include <benchmark/benchmark.h>

#include <QByteArray>

#include <cstdio>
#include <map>
#include <string>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

#include "config/build_settings.h"
#include "crypto/data_file_cipher.h"
#include "framework/platform.h"
#include "framework/time/clock.h"
#include "store/data_file.h"

namespace {

// The text is built on the first call and kept for the life of the process, so every benchmark and
// the check in main work on the same bytes and building it can stay out of the timed loops.
const QByteArray& dataText()
{
    static const QByteArray text = [] {
        QByteArray t = "xVersionx 2.0\rxServiceCountx 10000\r";
        for (int i = 1; i <= 10000; ++i) {
            const QByteArray n = QByteArray::number(i);
            t += "xServiceName" + n + "x Site " + n + "\r";
            t += "xServiceTypeArray" + n + "x Login\r";
            // Multiplying by 7919, which shares no factor with 100000, gives 10,000 different
            // numbers in scattered order: i = 13 gives 102947, so u2947.
            t += "xServiceUsername" + n + "x u" + QByteArray::number(i * 7919 % 100000) + "\r";
            // The product passes 32 bits from i = 2 on, hence the quint64. In base 36 the first
            // service gets "17wdrqp!".
            t += "xServicePassword" + n + "x " + QByteArray::number(quint64(i) * 2654435761u, 36) + "!\r";
            t += "xServiceNotes" + n + "x \r";
            t += "xServiceCategoryArray" + n + "x Cat" + QByteArray::number(i % 40) + "\r";
            t += "xServiceSubCategory" + n + "x \r";
            t += "xServiceWebAddressArray" + n + "x s" + n + ".example.com\r";
            t += "xServiceUpdateTimeArray" + n + "x " + QByteArray::number(3800000000LL + i * 613) + "\r";
            t += "xServiceUseCount" + n + "x " + QByteArray::number(i % 97) + "\r";
            t += "xServiceLastUseTime" + n + "x " + QByteArray::number(3800000000LL + i * 331) + "\r";
        }
        return t;
    }();
    return text;
}

// HMAC-SHA256 yields 32 bytes, just the key length AES-256 reads. Both raw directions call this on
// every run, so the derivation is part of their measured time.
QByteArray rawKey()
{
    const QByteArray keyText = config::setting("datafile.key.text");
    const QByteArray message = config::setting("datafile.message.text");
    unsigned char out[32];
    unsigned int len = 0;
    HMAC(EVP_sha256(), keyText.constData(), int(keyText.size()),
         reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()), out, &len);
    return QByteArray(reinterpret_cast<const char*>(out), int(len));
}

QByteArray rawAes(const QByteArray& key, const QByteArray& in, bool encrypt)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, EVP_aes_256_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()), nullptr,
                      encrypt ? 1 : 0);
    // Enciphering adds the usual 1 to 16 padding bytes. Deciphering leaves them in the output, and
    // rawDecipher counts on that when it cuts the tail.
    EVP_CIPHER_CTX_set_padding(ctx, encrypt ? 1 : 0);
    // Padding can add a whole block: 32 bytes in become 48 out.
    QByteArray out(in.size() + 16, Qt::Uninitialized);
    int n = 0, m = 0;
    EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                     reinterpret_cast<const unsigned char*>(in.constData()), int(in.size()));
    EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    out.truncate(n + m);
    return out;
}

// Builds the stored form: three length bytes, the zlib stream and 31 carriage returns, enciphered,
// then Base64 with a closing carriage return. main compares it byte for byte with the program's
// output, so the layout and compression level must not drift.
QByteArray rawEncipher(const QByteArray& text)
{
    const QByteArray key = rawKey();
    uLongf size = compressBound(uLong(text.size()));
    QByteArray plain(qsizetype(3 + size), Qt::Uninitialized);
    // The uncompressed length goes in low byte first: 3,000,000 (0x2DC6C0) is stored as C0 C6 2D.
    // Three bytes only hold lengths below 16,777,216, which bounds how far dataText can grow.
    plain[0] = char(text.size() & 0xff);
    plain[1] = char((text.size() >> 8) & 0xff);
    plain[2] = char((text.size() >> 16) & 0xff);
    compress2(reinterpret_cast<Bytef*>(plain.data() + 3), &size, reinterpret_cast<const Bytef*>(text.constData()),
              uLong(text.size()), Z_DEFAULT_COMPRESSION);
    // compress2 has replaced the capacity in size with the real stream length, so this cut must
    // come after it.
    plain.truncate(qsizetype(3 + size));
    plain += QByteArray(31, '\r');
    const QByteArray cipher = rawAes(key, plain, true);
    // Four characters for each started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock writes: 32 bytes need 44 + 1. The truncate below drops the NUL.
    QByteArray b64(4 * ((cipher.size() + 2) / 3) + 1, Qt::Uninitialized);
    const int len = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()),
                                    reinterpret_cast<const unsigned char*>(cipher.constData()), int(cipher.size()));
    b64.truncate(len);
    b64 += '\r';
    return b64;
}

QByteArray rawDecipher(const QByteArray& stored)
{
    const QByteArray key = rawKey();
    const QByteArray b64 = stored.endsWith('\r') ? stored.left(stored.size() - 1) : stored;
    QByteArray cipher(b64.size() / 4 * 3, Qt::Uninitialized);
    int len = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(cipher.data()),
                              reinterpret_cast<const unsigned char*>(b64.constData()), int(b64.size()));
    // For 32 cipher bytes the 44 characters decode to 33 with one "=", so 32 remain, again a whole
    // number of AES blocks.
    len -= int(b64.count('=')); // EVP_DecodeBlock counts the padding as bytes
    cipher.truncate(len);
    QByteArray plain = rawAes(key, cipher, false);
    // The padding is still there, so this leaves a few extra bytes behind the zlib stream. With a
    // 100-byte stream, 134 bytes were padded to 144; cutting 31 leaves 113, which is 3 + 100 + 10
    // carriage returns. uncompress2 stops at the stream's own end and ignores them.
    plain.chop(31);
    const uLong stated = uLong(quint8(plain[0])) | uLong(quint8(plain[1])) << 8 | uLong(quint8(plain[2])) << 16;
    QByteArray out(qsizetype(stated), Qt::Uninitialized);
    uLongf outLen = stated;
    uLong inLen = uLong(plain.size() - 3);
    uncompress2(reinterpret_cast<Bytef*>(out.data()), &outLen, reinterpret_cast<const Bytef*>(plain.constData() + 3),
                &inLen);
    out.truncate(qsizetype(outLen));
    return out;
}

void ProgramEncipher(benchmark::State& state)
{
    const QByteArray& text = dataText();
    for (auto _ : state)
        benchmark::DoNotOptimize(store::saveEncryptedDataFile(fw::FolderItem(), text, false, store::SaveGuard::Always));
    state.SetBytesProcessed(state.iterations() * text.size());
}

void RawEncipher(benchmark::State& state)
{
    const QByteArray& text = dataText();
    for (auto _ : state)
        benchmark::DoNotOptimize(rawEncipher(text));
    state.SetBytesProcessed(state.iterations() * text.size());
}

void ProgramDecipher(benchmark::State& state)
{
    // Enciphered once before the loop, so only deciphering is timed. The rate below counts plain
    // text bytes, as in the encipher benchmarks.
    const QByteArray stored = crypto::encryptPreferences(dataText(), true);
    for (auto _ : state)
        benchmark::DoNotOptimize(crypto::decryptPreferences(stored, true));
    state.SetBytesProcessed(state.iterations() * dataText().size());
}

void RawDecipher(benchmark::State& state)
{
    const QByteArray stored = crypto::encryptPreferences(dataText(), true);
    for (auto _ : state)
        benchmark::DoNotOptimize(rawDecipher(stored));
    state.SetBytesProcessed(state.iterations() * dataText().size());
}

// main finds the results by these function names, "Program" or "Raw" plus the direction. Each pair
// needs the same time unit, since the reported times are divided as they stand.
BENCHMARK(ProgramEncipher)->Unit(benchmark::kMillisecond);
BENCHMARK(RawEncipher)->Unit(benchmark::kMillisecond);
BENCHMARK(ProgramDecipher)->Unit(benchmark::kMillisecond);
BENCHMARK(RawDecipher)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            // Skips aggregate rows such as mean and median. With repetitions, the last one
            // overwrites the earlier times.
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    fw::platform().clock = fw::makeSystemClock();
    // Both paths must agree on the bytes before their times mean anything.
    const QByteArray stored = crypto::encryptPreferences(dataText(), true);
    if (stored != rawEncipher(dataText()) || rawDecipher(stored) != dataText()
        || crypto::decryptPreferences(stored, true) != dataText()) {
        std::fprintf(stderr, "bench_crypto: the program's path and the raw calls disagree\n");
        return 1;
    }
    std::printf("data text: %lld bytes, stored form: %lld bytes\n", (long long)dataText().size(),
                (long long)stored.size());

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (const char* dir : { "Encipher", "Decipher" }) {
        const auto p = reporter.times.find(std::string("Program") + dir);
        const auto r = reporter.times.find(std::string("Raw") + dir);
        // A benchmark left out by a command-line filter has no entry, and its direction then
        // prints no ratio. The limit is only shown; the exit code does not depend on it.
        if (p != reporter.times.end() && r != reporter.times.end() && r->second > 0)
            std::printf("%s: program / raw = %.2f (limit 1.50)\n", dir, p->second / r->second);
    }
    return 0;
}
