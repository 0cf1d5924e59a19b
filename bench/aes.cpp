// AES throughput of our block cipher beside OpenSSL's EVP interface doing the same ECB work without padding.
#include "qxAES.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <vector>

namespace {

// Measures the same buffers through both ciphers, for each key size and in both directions, and
// reports bytes per second. A benchmark's first argument indexes this table and its second is the
// buffer size; the key is set up before the timed loop on both sides.
constexpr int KeySizes[] = {aesKey128, aesKey192, aesKey256};

// A repeating byte pattern, the same on every run: 7, 38, 69 and so on, wrapping at 256.
std::vector<std::uint8_t> Data(std::size_t size)
{
    std::vector<std::uint8_t> v(size);
    for (std::size_t i = 0; i < size; ++i)
        v[i] = std::uint8_t(i * 31 + 7);
    return v;
}

void SetRate(benchmark::State& state, std::size_t size)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void Ours(benchmark::State& state, bool encrypt)
{
    const int keySize = KeySizes[state.range(0)];
    const TAESCipher cipher(QByteArray(TAESCipher::KeyBytes(keySize), 'k'), keySize);
    auto data = Data(std::size_t(state.range(1)));
    for (auto _ : state) {
        // Works in place, so each pass takes the previous pass's output as its input.
        if (encrypt)
            cipher.EncryptBlocks(data.data(), qsizetype(data.size()));
        else
            cipher.DecryptBlocks(data.data(), qsizetype(data.size()));
        benchmark::DoNotOptimize(data.data());
    }
    SetRate(state, data.size());
}

void OpenSsl(benchmark::State& state, bool encrypt)
{
    // Must keep the order of KeySizes, as one index selects from both.
    const EVP_CIPHER* kinds[] = {EVP_aes_128_ecb(), EVP_aes_192_ecb(), EVP_aes_256_ecb()};
    const int keySize = KeySizes[state.range(0)];
    const std::vector<std::uint8_t> key(std::size_t(TAESCipher::KeyBytes(keySize)), 'k');
    auto data = Data(std::size_t(state.range(1)));
    // Room for one extra block, which an EVP update may need beyond its input length.
    std::vector<std::uint8_t> out(data.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, kinds[state.range(0)], nullptr, key.data(), nullptr, encrypt ? 1 : 0);
    // With padding on, decryption would hold back the last block. Without it the sizes must be
    // multiples of 16 bytes, and 64, 4096 and 1048576 are.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    for (auto _ : state) {
        int len = 0;
        EVP_CipherUpdate(ctx, out.data(), &len, data.data(), int(data.size()));
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    SetRate(state, data.size());
}

void BM_OurEncrypt(benchmark::State& state) { Ours(state, true); }
void BM_OurDecrypt(benchmark::State& state) { Ours(state, false); }
void BM_OpenSslEncrypt(benchmark::State& state) { OpenSsl(state, true); }
void BM_OpenSslDecrypt(benchmark::State& state) { OpenSsl(state, false); }

// Key size (0..2) and buffer bytes: a short secret, a page, a megabyte of file content.
void Sizes(benchmark::internal::Benchmark* b)
{
    // Three key sizes by three lengths make nine runs per benchmark.
    for (int k = 0; k < 3; ++k)
        for (int size : {64, 4096, 1 << 20})
            b->Args({k, size});
}

}  // namespace

BENCHMARK(BM_OurEncrypt)->Apply(Sizes);
BENCHMARK(BM_OpenSslEncrypt)->Apply(Sizes);
BENCHMARK(BM_OurDecrypt)->Apply(Sizes);
BENCHMARK(BM_OpenSslDecrypt)->Apply(Sizes);

BENCHMARK_MAIN();
