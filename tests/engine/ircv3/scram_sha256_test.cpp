// SCRAM-SHA-256 against RFC 7677's example and against servers that must not be trusted.
#include "engine/ircv3/scram_sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace parlix::engine {
namespace {

// A fixed client nonce makes the whole exchange repeatable; the proof and the server signature
// below hold for this nonce only.
constexpr const char* kNonce = "rOprNGfwEbeRWgbNEkqO";
// The server's nonce begins with kNonce and adds its own part, which the client must send back
// whole. The salt is base64, and i is the iteration count.
constexpr const char* kServerFirst = "r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=4096";

// The three calls follow the order of the exchange: our first message, our proof made from the
// server's answer, then the check of the server's signature. The "c=biws" in the proof message is
// base64 for "n,,", the header that opened the first one.
TEST(ScramSha256, ProvesThePasswordAsInTheRfcExample)
{
    ScramSha256 scram("user", "pencil", kNonce);
    EXPECT_EQ(scram.ClientFirst(), "n,,n=user,r=rOprNGfwEbeRWgbNEkqO");
    EXPECT_EQ(scram.ClientFinal(kServerFirst),
              "c=biws,r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0,p=dHzbZapWIk4jUhN+Ute9ytag9zjfMHgsqmmiz7AndVQ=");
    EXPECT_TRUE(scram.Verify("v=6rriTRBi23WpRR/wtup+mMhUZUn/dB5nLTJRsjl95G4="));
}

TEST(ScramSha256, TrustsOnlyTheRightServerSignature)
{
    struct Row {
        const char* name;
        const char* serverFinal;
    };
    const Row rows[] = {
        {"WrongSignature", "v=7rriTRBi23WpRR/wtup+mMhUZUn/dB5nLTJRsjl95G4="},
        {"NoSignature", ""},
        {"ErrorInstead", "e=invalid-proof"},
        {"CutSignature", "v=6rriTRBi23WpRR"},
    };
    for (const Row& row : rows) {
        ScramSha256 scram("user", "pencil", kNonce);
        // The proof has to be made first, otherwise Verify would refuse for that reason and the
        // row would show nothing about the signature. ClientFirst may be left out, since the nonce
        // is given to the constructor.
        ASSERT_TRUE(scram.ClientFinal(kServerFirst));
        EXPECT_FALSE(scram.Verify(row.serverFinal)) << row.name;
    }
    // The signature here is the right one; it is refused because ClientFinal has not yet run, so
    // there is nothing to compare it with.
    ScramSha256 early("user", "pencil", kNonce);
    EXPECT_FALSE(early.Verify("v=6rriTRBi23WpRR/wtup+mMhUZUn/dB5nLTJRsjl95G4=")) << "before the proof";
}

TEST(ScramSha256, RefusesServerFirstMessagesItCannotTrust)
{
    struct Row {
        const char* name;
        const char* serverFirst;
    };
    // Apart from the empty one, each message spoils one part of a usable answer. The huge count
    // does not fit in 64 bits, so it must be refused rather than wrapped to a small number.
    const Row rows[] = {
        {"NonceNotExtendingOurs", "r=somebodyElsesNonce123,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=4096"},
        {"NonceOnlyOurs", "r=rOprNGfwEbeRWgbNEkqO,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=4096"},
        {"NoIterations", "r=rOprNGfwEbeRWgbNEkqOxyz,s=W22ZaJ0SNY7soEsUEjb6gQ=="},
        {"ZeroIterations", "r=rOprNGfwEbeRWgbNEkqOxyz,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=0"},
        {"TooManyIterations", "r=rOprNGfwEbeRWgbNEkqOxyz,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=1000001"},
        {"IterationsNotANumber", "r=rOprNGfwEbeRWgbNEkqOxyz,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=4096x"},
        {"HugeIterations", "r=rOprNGfwEbeRWgbNEkqOxyz,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=99999999999999999999"},
        {"NoSalt", "r=rOprNGfwEbeRWgbNEkqOxyz,i=4096"},
        {"SaltNotBase64", "r=rOprNGfwEbeRWgbNEkqOxyz,s=***,i=4096"},
        {"MandatoryExtension", "m=ext,r=rOprNGfwEbeRWgbNEkqOxyz,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=4096"},
        {"Empty", ""},
    };
    for (const Row& row : rows) {
        ScramSha256 scram("user", "pencil", kNonce);
        EXPECT_FALSE(scram.ClientFinal(row.serverFirst)) << row.name;
    }
}

TEST(ScramSha256, EscapesTheUserNameAndMakesItsOwnNonce)
{
    ScramSha256 scram("a,b=c", "pw");
    const std::string first = scram.ClientFirst();
    // Comma and equals sign have a meaning in the message, so they are written as "=2C" and "=3D":
    // "a,b=c" becomes "a=2Cb=3Dc".
    ASSERT_TRUE(first.starts_with("n,,n=a=2Cb=3Dc,r="));
    // What is left after the known beginning is the nonce, which must have at least 20 characters.
    EXPECT_GE(first.size() - std::string("n,,n=a=2Cb=3Dc,r=").size(), 20U);
    EXPECT_NE(ScramSha256("u", "p").ClientFirst(), ScramSha256("u", "p").ClientFirst());
}

}  // namespace
}  // namespace parlix::engine
