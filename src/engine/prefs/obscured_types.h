#pragma once

#include <bit>
#include <cstdint>

namespace engine {

// A fresh random, non-zero mask for an obscured value.
std::uint32_t NewObscureMask();

// An int that is never held in memory as itself, so a memory scanner searching for the shown number
// finds nothing. Each instance has its own random mask.
class ObscuredInt {
public:
    ObscuredInt(int value = 0) : _mask(NewObscureMask()), _hidden(Hide(value)) {}
    ObscuredInt(const ObscuredInt& other) : ObscuredInt(other.Value()) {}
    ObscuredInt& operator=(const ObscuredInt& other) { return *this = other.Value(); }
    ObscuredInt& operator=(int value) {
        _hidden = Hide(value);
        return *this;
    }

    int Value() const { return static_cast<int>(_hidden ^ _mask); }
    operator int() const { return Value(); }

    ObscuredInt& operator+=(int delta) { return *this = Value() + delta; }
    ObscuredInt& operator-=(int delta) { return *this = Value() - delta; }
    ObscuredInt& operator++() { return *this += 1; }
    ObscuredInt& operator--() { return *this -= 1; }

private:
    std::uint32_t Hide(int value) const { return static_cast<std::uint32_t>(value) ^ _mask; }

    std::uint32_t _mask;
    std::uint32_t _hidden;
};

// A float held as its masked bit pattern.
class ObscuredFloat {
public:
    ObscuredFloat(float value = 0.0f) : _mask(NewObscureMask()), _hidden(Hide(value)) {}
    ObscuredFloat(const ObscuredFloat& other) : ObscuredFloat(other.Value()) {}
    ObscuredFloat& operator=(const ObscuredFloat& other) { return *this = other.Value(); }
    ObscuredFloat& operator=(float value) {
        _hidden = Hide(value);
        return *this;
    }

    float Value() const { return std::bit_cast<float>(_hidden ^ _mask); }
    operator float() const { return Value(); }

    ObscuredFloat& operator+=(float delta) { return *this = Value() + delta; }
    ObscuredFloat& operator-=(float delta) { return *this = Value() - delta; }

private:
    std::uint32_t Hide(float value) const { return std::bit_cast<std::uint32_t>(value) ^ _mask; }

    std::uint32_t _mask;
    std::uint32_t _hidden;
};

} // namespace engine
