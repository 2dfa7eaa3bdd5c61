/*
 * Cuts a stylesheet's text into tokens, one for each call of CssTokenizer::next(). next() wraps
 * the text and the tokenizer's own cursor in a Reader, steps over comments, then looks at up to
 * four characters to choose the kind of token. The consume functions do the longer kinds, moving
 * the shared cursor through the Reader and filling in the token they are given. Characters travel
 * as int, so the end of the text can be told from every byte value. The small predicates at the
 * top only look at characters and move nothing, which lets next() test several kinds before it
 * takes a byte.
 */
#include "markup/css_tokenizer.hpp"

#include <cmath>

namespace palmleaf {

namespace {

// Negative, so it can't equal a byte read as unsigned char, and it fails the digit, whitespace and
// name tests without a check of its own.
constexpr int endOfText = -1;
constexpr uint32_t replacementCharacter = 0xFFFD;

bool isDigit(int c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(int c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Needs a character that passed isHexDigit. Setting bit 0x20 turns an upper case letter into its
// lower case one, so 'F' (0x46) becomes 'f' (0x66) and gives 15.
int hexValue(int c) {
    if (isDigit(c)) {
        return c - '0';
    }
    return (c | 0x20) - 'a' + 10;
}
bool isNewline(int c) {
    return c == '\n' || c == '\r' || c == '\f';
}
bool isWhitespace(int c) {
    return c == ' ' || c == '\t' || isNewline(c);
}
// A NUL reads as U+FFFD, which is a name character like every non-ASCII one.
bool isNameStart(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80 || c == 0;
}
bool isName(int c) {
    return isNameStart(c) || isDigit(c) || c == '-';
}
// The end of the text counts as a valid second character here: a backslash that ends the text
// passes, and Reader::escape() then gives U+FFFD for it. Code that wants something else at the end
// has to test for it first, as consumeString does.
bool isValidEscape(int first, int second) {
    return first == '\\' && !isNewline(second);
}
// Looks at three characters because a leading "-" settles nothing by itself: "-a", "--" and "-"
// before an escape start an identifier, while "-5" does not.
bool startsIdentifier(int c1, int c2, int c3) {
    if (c1 == '-') {
        return isNameStart(c2) || c2 == '-' || isValidEscape(c2, c3);
    }
    if (isNameStart(c1)) {
        return true;
    }
    return isValidEscape(c1, c2);
}
// Mirrors what Reader::number() can take, so that call moves the cursor by at least one digit:
// "+.5" and ".5" pass, while "+" or "." without a digit after it does not and ends up as a Delim.
bool startsNumber(int c1, int c2, int c3) {
    if (c1 == '+' || c1 == '-') {
        return isDigit(c2) || (c2 == '.' && isDigit(c3));
    }
    if (c1 == '.') {
        return isDigit(c2);
    }
    return isDigit(c1);
}

// Encodes one code point as UTF-8 and adds it whole or not at all. Zero, surrogates and values
// past U+10FFFF are replaced here, so escape() may hand over whatever its digits gave. U+00E9, for
// example, takes the two-byte branch: 0xC0 | 3 is 0xC3 and 0x80 | 0x29 is 0xA9.
template <std::size_t N> void appendCodePoint(FixedText<N>& text, uint32_t code) {
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        code = replacementCharacter;
    }
    char bytes[4];
    std::size_t count = 0;
    if (code < 0x80) {
        bytes[count++] = static_cast<char>(code);
    } else if (code < 0x800) {
        bytes[count++] = static_cast<char>(0xC0 | (code >> 6));
        bytes[count++] = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        bytes[count++] = static_cast<char>(0xE0 | (code >> 12));
        bytes[count++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes[count++] = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        bytes[count++] = static_cast<char>(0xF0 | (code >> 18));
        bytes[count++] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        bytes[count++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes[count++] = static_cast<char>(0x80 | (code & 0x3F));
    }
    // A character that does not fit whole is left out, so no text ends in half of one.
    if (text.size() + count <= N) {
        text.append(std::string_view(bytes, count));
    }
}

// The tokenizer's steps over the text, with look-ahead that reads
// endOfText past the end.
class Reader {
  public:
    // The position is held by reference: each step moves the tokenizer's own at_, which is how the
    // next call of next() goes on where this one stopped.
    Reader(std::string_view text, std::size_t& at) : text_(text), at_(at) {}

    int peek(std::size_t ahead = 0) const {
        const std::size_t index = at_ + ahead;
        // The cast to unsigned char keeps bytes from 0x80 up positive; as a signed char they would
        // be negative, and 0xFF would look like endOfText.
        return index < text_.size() ? static_cast<unsigned char>(text_[index]) : endOfText;
    }
    // Stands still at the end of the text, so a loop that takes once too often can't push the
    // cursor past it.
    int take() {
        const int c = peek();
        if (c != endOfText) {
            ++at_;
        }
        return c;
    }
    void skip(std::size_t count) { at_ = at_ + count < text_.size() ? at_ + count : text_.size(); }
    std::size_t at() const { return at_; }

    // A CR LF pair counts as one line end.
    void takeWhitespaceCharacter() {
        if (take() == '\r' && peek() == '\n') {
            take();
        }
    }

    // After a backslash that starts a valid escape.
    uint32_t escape() {
        int c = take();
        if (c == endOfText) {
            return replacementCharacter;
        }
        if (!isHexDigit(c)) {
            return static_cast<uint32_t>(c);
        }
        uint32_t code = static_cast<uint32_t>(hexValue(c));
        // Six hex digits at most, the first one already taken, so the code stays below 0x1000000
        // and can't overflow.
        for (int digits = 1; digits < 6 && isHexDigit(peek()); ++digits) {
            code = code * 16 + static_cast<uint32_t>(hexValue(take()));
        }
        // One whitespace character after the digits belongs to the escape and is dropped. It lets
        // a hex digit follow: "\41 b" reads as "Ab", where "\41b" would be the single code 0x41B.
        if (isWhitespace(peek())) {
            takeWhitespaceCharacter();
        }
        return code;
    }

    // Takes name characters and escapes up to the first character that is neither, and leaves that
    // one unread. When the text is full it goes on taking bytes without storing them, so the token
    // still ends where the name ends.
    template <std::size_t N> void name(FixedText<N>& text) {
        for (;;) {
            const int c = peek();
            if (isName(c) && c != endOfText) {
                take();
                if (c == 0) {
                    appendCodePoint(text, replacementCharacter);
                } else if (text.size() < N) {
                    text.push(static_cast<char>(c));
                }
            } else if (isValidEscape(c, peek(1))) {
                // The backslash goes first, because escape() starts at the character after it.
                take();
                appendCodePoint(text, escape());
            } else {
                return;
            }
        }
    }

    // The digits of a number, as CSS Syntax gives its value.
    double number(bool& integer) {
        // Takes an optional sign, digits, a fraction and an exponent, and clears integer when
        // either of the last two is present. For "-1.5e3" whole is 1, fraction 0.5 and exponent 3,
        // which gives -1500.
        integer = true;
        double sign = 1;
        if (peek() == '+' || peek() == '-') {
            sign = take() == '-' ? -1 : 1;
        }
        double whole = 0;
        while (isDigit(peek())) {
            whole = whole * 10 + (take() - '0');
        }
        double fraction = 0;
        double scale = 1;
        // A "." counts as part of the number only with a digit after it, so "1.x" stops after the
        // 1 and leaves the dot to the next token.
        if (peek() == '.' && isDigit(peek(1))) {
            integer = false;
            take();
            while (isDigit(peek())) {
                // Digits past double's precision change nothing.
                if (scale > 1e-30) {
                    scale /= 10;
                    fraction += (take() - '0') * scale;
                } else {
                    take();
                }
            }
        }
        int exponent = 0;
        // The "e" is an exponent only when digits follow, with or without a sign. In "1em" it is
        // left alone, and consumeNumeric reads it as the start of the unit.
        if ((peek() == 'e' || peek() == 'E') &&
            (isDigit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && isDigit(peek(2))))) {
            integer = false;
            take();
            int exponentSign = 1;
            if (peek() == '+' || peek() == '-') {
                exponentSign = take() == '-' ? -1 : 1;
            }
            while (isDigit(peek())) {
                const int digit = take() - '0';
                // Further digits are taken but no longer counted once the exponent has reached
                // 10000, which keeps the int from overflowing however long the run is.
                if (exponent < 10000) {
                    exponent = exponent * 10 + digit;
                }
            }
            exponent *= exponentSign;
        }
        double value = sign * (whole + fraction);
        // Zero is kept out of the scaling: for "0e999" the power is infinite, and zero times
        // infinity is not a number, which the test below would turn into cssNumberLimit. The
        // exponent is held within 400 either way, already beyond a double's range in both
        // directions.
        if (exponent != 0 && value != 0) {
            value *= std::pow(10.0, exponent < -400 ? -400 : (exponent > 400 ? 400 : exponent));
        }
        if (!std::isfinite(value) || value > cssNumberLimit) {
            value = value < 0 ? -cssNumberLimit : cssNumberLimit;
        }
        if (value < -cssNumberLimit) {
            value = -cssNumberLimit;
        }
        return value;
    }

  private:
    std::string_view text_;
    std::size_t& at_;
};

// Takes the rest of a broken url up to and including its ")". Escapes are read as a unit, so an
// escaped ")" doesn't end it.
void consumeBadUrlRemnants(Reader& in) {
    for (;;) {
        const int c = in.take();
        if (c == ')' || c == endOfText) {
            return;
        }
        if (isValidEscape(c, in.peek())) {
            (void)in.escape();
        }
    }
}

// Starts just after "url(" and takes the closing ")" too. The end of the text closes the url as
// ")" does. On a BadUrl the text keeps what was read before the fault.
void consumeUrl(Reader& in, CssToken& token) {
    token.type = CssTokenType::Url;
    while (isWhitespace(in.peek())) {
        in.take();
    }
    for (;;) {
        const int c = in.take();
        if (c == ')' || c == endOfText) {
            return;
        }
        // Blanks are allowed only before the ")": "url(a )" is a Url with the text "a", and "url(a
        // b)" is a BadUrl.
        if (isWhitespace(c)) {
            while (isWhitespace(in.peek())) {
                in.take();
            }
            if (in.peek() == ')' || in.peek() == endOfText) {
                in.take();
                return;
            }
            consumeBadUrlRemnants(in);
            token.type = CssTokenType::BadUrl;
            return;
        }
        if (c == '"' || c == '\'' || c == '(' || c == 0x7F || (c >= 0 && c < 0x20 && c != '\t') ||
            (c == '\\' && !isValidEscape(c, in.peek()))) {
            consumeBadUrlRemnants(in);
            token.type = CssTokenType::BadUrl;
            return;
        }
        if (c == '\\') {
            appendCodePoint(token.text, in.escape());
        } else if (token.text.size() < cssTokenTextLimit) {
            token.text.push(static_cast<char>(c));
        }
    }
}

// The name is read before it is known whether it is a function; only a "(" directly after it makes
// it one, so "rgb (" gives an Ident.
void consumeIdentLike(Reader& in, CssToken& token) {
    in.name(token.text);
    if (in.peek() != '(') {
        token.type = CssTokenType::Ident;
        return;
    }
    in.take();
    // Escapes in the name are already decoded and case doesn't count, so "URL(" is met here as
    // well.
    if (cssNameEquals(token.text.view(), "url")) {
        // Looks past the blanks without taking them. With a quote behind them the token is a plain
        // Function named url, and the blanks and the string come out as tokens of their own.
        std::size_t ahead = 0;
        while (isWhitespace(in.peek(ahead))) {
            ++ahead;
        }
        const int c = in.peek(ahead);
        if (c != '"' && c != '\'') {
            // The text holds the name "url" at this point and is needed for the address.
            token.text.clear();
            consumeUrl(in, token);
            return;
        }
    }
    token.type = CssTokenType::Function;
}

void consumeNumeric(Reader& in, CssToken& token) {
    token.number = in.number(token.integer);
    // The unit is tried right after the number, with no blank allowed between: "10px" is one
    // Dimension, "10 px" a Number, a Whitespace and an Ident.
    if (startsIdentifier(in.peek(), in.peek(1), in.peek(2))) {
        token.type = CssTokenType::Dimension;
        in.name(token.text);
    } else if (in.peek() == '%') {
        in.take();
        token.type = CssTokenType::Percentage;
    } else {
        token.type = CssTokenType::Number;
    }
}

// Starts after the opening quote, which the caller has taken and passes in; the other kind of
// quote is plain content. The end of the text closes the string as its quote would, and the token
// stays a String.
void consumeString(Reader& in, CssToken& token, int quote) {
    token.type = CssTokenType::String;
    for (;;) {
        const int c = in.peek();
        if (c == endOfText) {
            return;
        }
        if (isNewline(c)) {
            token.type = CssTokenType::BadString; // the line end stays for the next token
            return;
        }
        in.take();
        if (c == quote) {
            return;
        }
        if (c == '\\') {
            // A backslash as the last character adds nothing: the loop comes round, sees the end
            // and returns.
            if (in.peek() == endOfText) {
                continue;
            }
            // A backslash before a line end continues the string on the next line, and neither of
            // them reaches the text.
            if (isNewline(in.peek())) {
                in.takeWhitespaceCharacter();
                continue;
            }
            appendCodePoint(token.text, in.escape());
        } else if (c == 0) {
            appendCodePoint(token.text, replacementCharacter);
        } else if (token.text.size() < cssTokenTextLimit) {
            token.text.push(static_cast<char>(c));
        }
    }
}

void makeDelim(CssToken& token, int c) {
    token.type = CssTokenType::Delim;
    token.text.push(static_cast<char>(c));
}

} // namespace

bool isCssNameCharacter(unsigned char c) {
    // isName counts NUL as a name character, because the tokenizer reads it as U+FFFD; a caller
    // that tests raw bytes gets false for it.
    return c != 0 && isName(c);
}

bool cssNameEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

CssToken CssTokenizer::next() {
    Reader in(text_, at_);
    // Comments make no token.
    while (in.peek() == '/' && in.peek(1) == '*') {
        in.skip(2);
        while (in.peek() != endOfText && !(in.peek() == '*' && in.peek(1) == '/')) {
            in.take();
        }
        in.skip(2);
    }
    CssToken token;
    // Set after the comments, so a token's range never covers a comment ahead of it, and one
    // token's end need not be the next one's start.
    token.start = in.at();
    const int c = in.peek();
    if (c == endOfText) {
        token.type = CssTokenType::End;
    } else if (isWhitespace(c)) {
        while (isWhitespace(in.peek())) {
            in.take();
        }
        token.type = CssTokenType::Whitespace;
    } else if (c == '"' || c == '\'') {
        in.take();
        consumeString(in, token, c);
    } else if (c == '#') {
        in.take();
        if (isName(in.peek()) && in.peek() != endOfText) {
            token.type = CssTokenType::Hash;
            // Separates names from other hashes: "#fff" reads as an identifier and "#123" does
            // not, yet both are Hash tokens with their text kept.
            token.hashIsId = startsIdentifier(in.peek(), in.peek(1), in.peek(2));
            in.name(token.text);
        } else if (isValidEscape(in.peek(), in.peek(1))) {
            token.type = CssTokenType::Hash;
            token.hashIsId = true;
            in.name(token.text);
        } else {
            makeDelim(token, c);
        }
    } else if (startsNumber(c, in.peek(1), in.peek(2))) {
        consumeNumeric(in, token);
    } else if (c == '-' && in.peek(1) == '-' && in.peek(2) == '>') {
        in.skip(3);
        token.type = CssTokenType::Cdc;
    } else if (c == '<' && in.peek(1) == '!' && in.peek(2) == '-' && in.peek(3) == '-') {
        in.skip(4);
        token.type = CssTokenType::Cdo;
    } else if (c == '@') {
        in.take();
        if (startsIdentifier(in.peek(), in.peek(1), in.peek(2))) {
            token.type = CssTokenType::AtKeyword;
            in.name(token.text);
        } else {
            makeDelim(token, c);
        }
    } else if (startsIdentifier(c, in.peek(1), in.peek(2))) {
        consumeIdentLike(in, token);
    } else {
        in.take();
        switch (c) {
        case '(':
            token.type = CssTokenType::OpenParen;
            break;
        case ')':
            token.type = CssTokenType::CloseParen;
            break;
        case '[':
            token.type = CssTokenType::OpenSquare;
            break;
        case ']':
            token.type = CssTokenType::CloseSquare;
            break;
        case '{':
            token.type = CssTokenType::OpenCurly;
            break;
        case '}':
            token.type = CssTokenType::CloseCurly;
            break;
        case ',':
            token.type = CssTokenType::Comma;
            break;
        case ':':
            token.type = CssTokenType::Colon;
            break;
        case ';':
            token.type = CssTokenType::Semicolon;
            break;
        default:
            makeDelim(token, c);
            break;
        }
    }
    token.end = in.at();
    return token;
}

} // namespace palmleaf
