#pragma once
#include <cstdint>

// Character filters: which code units an edit field or a value text may hold.
// Every filter compares whole 16-bit units, so only AllFilter lets a character
// outside ASCII through.
class ZCharFilter {
public:
    class Interface {
    public:
        virtual bool Accept(char16_t ch) const = 0;
        virtual uint8_t GetKind() const = 0;

    protected:
        ~Interface() = default;
    };

    // Every character; kind 23.
    class AllFilter final : public Interface {
    public:
        bool Accept(char16_t) const override { return true; }
        uint8_t GetKind() const override { return 23; }
        static const AllFilter Instance;
    };

    // 'a'-'z', 'A'-'Z'; kind 1.
    class LettersFilter final : public Interface {
    public:
        bool Accept(char16_t ch) const override { return IsLetter(ch); }
        uint8_t GetKind() const override { return 1; }
        static const LettersFilter Instance;
    };

    // Letters, digits, space, '-' and '.'; kind 7.
    class AlphaFilter final : public Interface {
    public:
        bool Accept(char16_t ch) const override {
            return IsLetter(ch) || IsDigit(ch) || ch == u' ' || ch == u'-' || ch == u'.';
        }
        uint8_t GetKind() const override { return 7; }
        static const AlphaFilter Instance;
    };

    // Letters and digits; kind 3.
    class AlphaStrictFilter final : public Interface {
    public:
        bool Accept(char16_t ch) const override { return IsLetter(ch) || IsDigit(ch); }
        uint8_t GetKind() const override { return 3; }
        static const AlphaStrictFilter Instance;
    };

    // Hexadecimal digits in either case; kind 10.
    class IntegerHexaFilter final : public Interface {
    public:
        bool Accept(char16_t ch) const override {
            return IsDigit(ch) || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
        }
        uint8_t GetKind() const override { return 10; }
        static const IntegerHexaFilter Instance;
    };

    // Digits and '-'; kind 2.
    class IntegerFilter final : public Interface {
    public:
        bool Accept(char16_t ch) const override { return IsDigit(ch) || ch == u'-'; }
        uint8_t GetKind() const override { return 2; }
        static const IntegerFilter Instance;
    };

    // Digits, '-' and '.'; kind 6.
    class FloatFilter final : public Interface {
    public:
        bool Accept(char16_t ch) const override { return IsDigit(ch) || ch == u'-' || ch == u'.'; }
        uint8_t GetKind() const override { return 6; }
        static const FloatFilter Instance;
    };

private:
    static constexpr bool IsLetter(char16_t ch) {
        return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
    }
    static constexpr bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }
};
