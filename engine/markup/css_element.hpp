#pragma once
// What a CSS selector asks of an element: its name, id and classes, which
// attributes it has, its parent, and whether it is its parent's first
// element child. Whoever walks the markup answers through this interface;
// the selector matching reads nothing else. CssElementRecord is a plain
// answer with fixed capacities for a scanner to fill (names, ids and
// classes cut at their limits, so a cut one simply does not match).

#include "base/fixed_text.hpp"

#include <string_view>

namespace palmleaf {

class CssElement {
  public:
    virtual ~CssElement() = default;
    // The element name; selectors compare it ignoring ASCII case.
    virtual std::string_view name() const = 0;
    // The id attribute's value; empty when it has none.
    virtual std::string_view id() const = 0;
    // True when the class attribute lists className (compared exactly).
    virtual bool hasClass(std::string_view className) const = 0;
    // True when the element carries the attribute (name ignoring ASCII case).
    virtual bool hasAttribute(std::string_view attribute) const = 0;
    // The enclosing element; null for the root.
    virtual const CssElement* parent() const = 0;
    // True when no element comes before it among its parent's children.
    virtual bool isFirstChild() const = 0;
};

inline constexpr int cssElementAttributeCapacity = 8;

class CssElementRecord : public CssElement {
  public:
    FixedText<31> elementName;
    FixedText<63> elementId;
    FixedText<127> classes; // the class attribute as written: names apart by blanks
    FixedList<FixedText<31>, cssElementAttributeCapacity> attributes;
    const CssElement* parentElement = nullptr;
    bool firstChild = false;

    std::string_view name() const override { return elementName.view(); }
    std::string_view id() const override { return elementId.view(); }
    bool hasClass(std::string_view className) const override;
    bool hasAttribute(std::string_view attribute) const override;
    const CssElement* parent() const override { return parentElement; }
    bool isFirstChild() const override { return firstChild; }
};

} // namespace palmleaf
