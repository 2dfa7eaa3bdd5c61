#pragma once
// Level base, the bottom of the engine: fixed texts and lists, byte order,
// text helpers, the clamp, BookPosition, LayoutSnapshot and DocumentKind.
// Owns no field of ReaderState and reads none; includes nothing of the
// engine above it, so every level can use it. Guarantees: no operation here
// reads or writes outside its storage.
//
// Fixed-capacity storage for the engine: every text, array and list in
// ReaderState has a capacity fixed at compile time, and these types make a
// write past it impossible by construction. Texts cut at their limit, lists
// ignore additions past their capacity, and an index outside an array reads
// as a zero value and writes into a scratch slot that nothing else reads.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace palmleaf {

// N elements with bounds-safe indexing. Out-of-range reads give T{};
// out-of-range writes land in a scratch slot and are lost.
template <typename T, std::size_t N> class FixedArray {
  public:
    static constexpr std::size_t capacity() { return N; }

    T& operator[](std::ptrdiff_t index) {
        if (index >= 0 && static_cast<std::size_t>(index) < N) {
            return items_[static_cast<std::size_t>(index)];
        }
        scratch_ = T{};
        return scratch_;
    }
    const T& operator[](std::ptrdiff_t index) const {
        if (index >= 0 && static_cast<std::size_t>(index) < N) {
            return items_[static_cast<std::size_t>(index)];
        }
        return zero_;
    }

    T* data() { return items_.data(); }
    const T* data() const { return items_.data(); }
    void fill(const T& value) { items_.fill(value); }

  private:
    std::array<T, N> items_{};
    T scratch_{};
    static inline const T zero_{};
};

// A list of at most N entries with its count. push() past N is ignored.
template <typename T, std::size_t N> class FixedList {
  public:
    static constexpr std::size_t capacity() { return N; }

    int count() const { return count_; }
    bool full() const { return static_cast<std::size_t>(count_) >= N; }
    bool empty() const { return count_ == 0; }
    void clear() { count_ = 0; }

    // Appends value; returns false (and changes nothing) when full.
    bool push(const T& value) {
        if (full()) {
            return false;
        }
        items_[count_++] = value;
        return true;
    }
    // Removes the entry at index, shifting the later ones down.
    void erase(int index) {
        if (index < 0 || index >= count_) {
            return;
        }
        for (int i = index; i + 1 < count_; ++i) {
            items_[i] = items_[i + 1];
        }
        --count_;
    }

    T& operator[](std::ptrdiff_t index) { return items_[index]; }
    const T& operator[](std::ptrdiff_t index) const { return items_[index]; }

    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + count_; }
    T* begin() { return items_.data(); }
    T* end() { return items_.data() + count_; }

  private:
    FixedArray<T, N> items_{};
    int count_ = 0;
};

// An 8-bit, zero-terminated text of at most N characters. Every operation
// that would make it longer cuts at N. Bytes are kept as they are: the
// engine never decodes the book's character set.
template <std::size_t N> class FixedText {
  public:
    FixedText() = default;
    FixedText(std::string_view text) { assign(text); } // NOLINT: implicit on purpose

    static constexpr std::size_t capacity() { return N; }

    std::size_t size() const { return length_; }
    bool empty() const { return length_ == 0; }
    const char* c_str() const { return data_.data(); }
    std::string_view view() const { return {data_.data(), length_}; }
    operator std::string_view() const { return view(); } // NOLINT: implicit on purpose

    char operator[](std::ptrdiff_t index) const {
        return index >= 0 && static_cast<std::size_t>(index) < length_
                   ? data_[static_cast<std::size_t>(index)]
                   : '\0';
    }
    // Changes the character at index, when index lies inside the text.
    void set(std::ptrdiff_t index, char c) {
        if (index >= 0 && static_cast<std::size_t>(index) < length_) {
            data_[static_cast<std::size_t>(index)] = c;
        }
    }

    void clear() {
        length_ = 0;
        data_[0] = '\0';
    }
    // The text up to its first NUL, cut at N characters.
    void assign(std::string_view text) {
        clear();
        append(text);
    }
    void append(std::string_view text) {
        std::size_t n = text.size();
        const void* nul = n ? std::memchr(text.data(), '\0', n) : nullptr;
        if (nul) {
            n = static_cast<std::size_t>(static_cast<const char*>(nul) - text.data());
        }
        if (n > N - length_) {
            n = N - length_;
        }
        if (n) {
            std::memcpy(data_.data() + length_, text.data(), n);
        }
        length_ += n;
        data_[length_] = '\0';
    }
    void push(char c) {
        if (length_ < N && c != '\0') {
            data_[length_++] = c;
            data_[length_] = '\0';
        }
    }
    // Shortens the text to at most n characters.
    void truncate(std::size_t n) {
        if (n < length_) {
            length_ = n;
            data_[length_] = '\0';
        }
    }

    friend bool operator==(const FixedText& a, const FixedText& b) { return a.view() == b.view(); }
    friend bool operator==(const FixedText& a, std::string_view b) { return a.view() == b; }

  private:
    std::array<char, N + 1> data_{};
    std::size_t length_ = 0;
};

} // namespace palmleaf
