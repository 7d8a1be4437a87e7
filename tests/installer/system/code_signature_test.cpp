// The release signature check, with a key pair made by the test.

#include <gtest/gtest.h>
#include <sodium.h>

#include <fstream>
#include <vector>

#include "core/ZFile.h"
#include "core/ZStringList.h"
#include "installer/system/ZCodeSignature.h"
#include "tests/installer/InstallerSandbox.h"

namespace {

using sandbox::Z;
namespace fs = std::filesystem;

class CodeSignature : public sandbox::InstallerSandbox {
protected:
    void SetUp() override {
        InstallerSandbox::SetUp();
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(publicKey, secretKey);
        crypto_sign_keypair(otherPublic, otherSecret);
        data.resize(4099);
        for (size_t i = 0; i < data.size(); i++)
            data[i] = uint8_t(i * 7 + 3);
        signature = Sign(data, secretKey);
        ZSetTrustedPublicKey(publicKey);
    }
    void TearDown() override {
        ZSetTrustedPublicKey(nullptr);
        InstallerSandbox::TearDown();
    }
    static std::vector<uint8_t> Sign(const std::vector<uint8_t>& bytes, const uint8_t* key) {
        std::vector<uint8_t> out(crypto_sign_BYTES);
        crypto_sign_detached(out.data(), nullptr, bytes.data(), bytes.size(), key);
        return out;
    }
    bool Verify(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& sig) {
        return ZCodeSignature::Verify(bytes.data(), int64_t(bytes.size()), sig.empty() ? nullptr : sig.data(),
                                      int64_t(sig.size()));
    }

    uint8_t publicKey[crypto_sign_PUBLICKEYBYTES];
    uint8_t secretKey[crypto_sign_SECRETKEYBYTES];
    uint8_t otherPublic[crypto_sign_PUBLICKEYBYTES];
    uint8_t otherSecret[crypto_sign_SECRETKEYBYTES];
    std::vector<uint8_t> data;
    std::vector<uint8_t> signature;
};

TEST_F(CodeSignature, AcceptsOnlyAGoodSignatureOverTheWholeData) {
    EXPECT_TRUE(Verify(data, signature));
    // One flipped bit anywhere in the data.
    for (size_t at : {size_t(0), size_t(1), size_t(2048), data.size() - 1}) {
        for (int bit : {0, 7}) {
            std::vector<uint8_t> changed = data;
            changed[at] ^= uint8_t(1 << bit);
            EXPECT_FALSE(Verify(changed, signature)) << at << ":" << bit;
        }
    }
    std::vector<uint8_t> longer = data;
    longer.push_back(0);
    EXPECT_FALSE(Verify(longer, signature));
    std::vector<uint8_t> shorter(data.begin(), data.end() - 1);
    EXPECT_FALSE(Verify(shorter, signature));

    // Signatures that are not the one.
    EXPECT_FALSE(Verify(data, {}));
    EXPECT_FALSE(ZCodeSignature::Verify(data.data(), int64_t(data.size()), signature.data(), 0));
    EXPECT_FALSE(Verify(data, std::vector<uint8_t>(signature.begin(), signature.end() - 1)));
    std::vector<uint8_t> overLong = signature;
    overLong.push_back(0);
    EXPECT_FALSE(Verify(data, overLong));
    EXPECT_FALSE(Verify(data, std::vector<uint8_t>(64, 0xA5)));
    EXPECT_FALSE(Verify(data, std::vector<uint8_t>(64, 0)));
    std::vector<uint8_t> flipped = signature;
    flipped[40] ^= 1;
    EXPECT_FALSE(Verify(data, flipped));
    EXPECT_FALSE(Verify(data, Sign(data, otherSecret)));

    // Another trusted key refuses this signature; the built-in key is not the test's either.
    ZSetTrustedPublicKey(otherPublic);
    EXPECT_FALSE(Verify(data, signature));
    EXPECT_TRUE(Verify(data, Sign(data, otherSecret)));
    ZSetTrustedPublicKey(nullptr);
    EXPECT_FALSE(Verify(data, signature));
    // Empty data can be signed too.
    ZSetTrustedPublicKey(publicKey);
    std::vector<uint8_t> none;
    EXPECT_TRUE(Verify(none, Sign(none, secretKey)));
}

// A file signed with the release key by the signing script: the built-in key accepts it.
TEST_F(CodeSignature, TheBuiltInKeyAcceptsWhatTheSigningScriptSigned) {
    std::string file =
        std::string(VANDREL_SOURCE_DIR) + "/tests/installer/system/fixtures/release-signed.txt";
    ZSetTrustedPublicKey(nullptr);
    EXPECT_TRUE(ZCodeSignature::VerifyFile(Z(file), Z(file + ".sig")));
    ZSetTrustedPublicKey(publicKey);
    EXPECT_FALSE(ZCodeSignature::VerifyFile(Z(file), Z(file + ".sig")));
}

// A downloaded program's signature file: missing, made with another key or cut short, it is
// refused; only the whole signature of the trusted key passes. (The downloader that starts an
// installer only under a verified signature is tested with the update programs.)
TEST_F(CodeSignature, AProgramsSignatureFileIsRefusedMissingForeignOrCut) {
    fs::path program = Root() / "download/setup";
    fs::create_directories(program.parent_path());
    const std::string script = "#!/bin/sh\necho ran\n";
    std::ofstream(program, std::ios::binary) << script;
    std::vector<uint8_t> bytes(script.begin(), script.end());
    auto writeSignature = [&](const std::vector<uint8_t>& sig) {
        std::ofstream out(program.string() + ".sig", std::ios::binary);
        out.write(reinterpret_cast<const char*>(sig.data()), std::streamsize(sig.size()));
    };
    auto verified = [&] {
        return ZCodeSignature::VerifyFile(Z(program.string()), Z(program.string() + ".sig"));
    };

    EXPECT_FALSE(verified()) << "no signature file";
    writeSignature(Sign(bytes, otherSecret));
    EXPECT_FALSE(verified()) << "another key";
    std::vector<uint8_t> good = Sign(bytes, secretKey);
    writeSignature(std::vector<uint8_t>(good.begin(), good.begin() + 32));
    EXPECT_FALSE(verified()) << "cut";
    writeSignature(good);
    EXPECT_TRUE(verified());
    std::ofstream(program, std::ios::binary | std::ios::app) << "echo more\n";
    EXPECT_FALSE(verified()) << "the program changed after signing";
}

} // namespace
