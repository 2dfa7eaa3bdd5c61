#pragma once
// A list whose capacity is chosen when it is made, for tables whose size a
// book states (a KF8 book's skeletons and fragments): the storage is
// allocated once, for at most the capacity asked, and additions past it are
// refused, as FixedList refuses them. Allocation does not throw: a list that
// could not be allocated has a capacity of 0.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>

namespace palmleaf {

template <typename T> class BoundedList {
  public:
    // Empties the list and makes room for capacity items; false when the
    // room cannot be had (the list then holds none).
    [[nodiscard]] bool reserve(std::size_t capacity) {
        count_ = 0;
        items_.reset(new (std::nothrow) T[capacity > 0 ? capacity : 1]);
        capacity_ = items_ ? capacity : 0;
        return items_ != nullptr;
    }
    void clear() { count_ = 0; }
    std::size_t capacity() const { return capacity_; }
    std::size_t count() const { return count_; }
    bool empty() const { return count_ == 0; }

    [[nodiscard]] bool push(const T& value) {
        if (count_ >= capacity_) {
            return false;
        }
        items_[count_++] = value;
        return true;
    }
    // Inserts value before index (index == count() appends).
    [[nodiscard]] bool insert(std::size_t index, const T& value) {
        if (count_ >= capacity_ || index > count_) {
            return false;
        }
        for (std::size_t i = count_; i > index; --i) {
            items_[i] = items_[i - 1];
        }
        items_[index] = value;
        ++count_;
        return true;
    }

    // Callers index below count(); the span views are the checked way.
    T& operator[](std::size_t index) { return items_[index]; }
    const T& operator[](std::size_t index) const { return items_[index]; }
    std::span<const T> items() const { return {items_.get(), count_}; }
    std::span<T> items() { return {items_.get(), count_}; }

  private:
    std::unique_ptr<T[]> items_;
    std::size_t capacity_ = 0;
    std::size_t count_ = 0;
};

} // namespace palmleaf
