/*
 * Turns the text of an .ami file into one AmiNode tree in a single left-to-right scan. Run looks
 * at each character after blanks and comments: an opening parenthesis pushes a new named node onto
 * the open stack, and a closing one pops it into its parent's children or, at the outermost level,
 * into root. Anything else becomes a value of the innermost open group. The stack's size bounds
 * the nesting, and line counts the line ends passed, so each refusal names where it happened.
 */
#include "AmiTree.h"

#include <utility>

#include "KitError.h"

namespace QuorvelZenthHost {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A word stops at a blank, a parenthesis, a quote or a comment sign, so "(a|x" gives the word "a"
// and the comment starts right after it.
bool EndsWord(char c) { return IsBlank(c) || c == '(' || c == ')' || c == '"' || c == '|'; }

class Parser {
public:
    Parser(const std::string& source, const std::string& filePath) : text(source), path(filePath) {}

    AmiNode Run() {
        SkipBlanks();
        if (at == text.size()) Fail("it holds no parameter tree");
        if (text[at] != '(') Fail("it does not begin with an opening parenthesis");
        // Each pass skips blanks first, so the end of the text is seen only between items;
        // reaching it with groups still open names the innermost one's opening line.
        while (true) {
            SkipBlanks();
            if (at == text.size()) {
                if (open.empty()) break;
                Fail(open.back().line, "the group " + open.back().name + " is not closed");
            }
            const char c = text[at];
            if (c == '(') {
                Open();
            } else if (c == ')') {
                Close();
            } else if (open.empty()) {
                Fail("text after the outermost group");
            } else {
                Value();
            }
        }
        // The loop ends only with nothing open, and the text began with '(', so at least one
        // outermost group was closed into root.
        return std::move(root);
    }

private:
    [[noreturn]] void Fail(int where, const std::string& what) const {
        throw KitError(path + ":" + std::to_string(where) + ": " + what);
    }
    [[noreturn]] void Fail(const std::string& what) const { Fail(line, what); }

    // Blanks and comments; counts the lines they end.
    void SkipBlanks() {
        while (at < text.size()) {
            const char c = text[at];
            // A comment runs up to the line end but not over it, so the next pass still counts
            // that line.
            if (c == '|') {
                while (at < text.size() && text[at] != '\n' && text[at] != '\r') ++at;
            } else if (c == '\n' ||
                       (c == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'))) {
                // Reached for LF, or for a CR not followed by LF: a CR LF pair counts once, at its
                // LF, because its CR falls to the blank case.
                ++line;
                ++at;
            } else if (IsBlank(c)) {
                ++at;
            } else if (c == '\0') {
                Fail("a NUL byte: it is not a text file");
            } else {
                return;
            }
        }
    }

    std::string Word() {
        const std::size_t start = at;
        while (at < text.size() && !EndsWord(text[at])) {
            // Word reads bytes SkipBlanks never looks at, so a NUL inside a word is refused here
            // too.
            if (text[at] == '\0') Fail("a NUL byte: it is not a text file");
            ++at;
        }
        return text.substr(start, at - start);
    }

    void Open() {
        // With root done and nothing open, a new group would be a second outermost one.
        if (open.empty() && rootDone) Fail("it holds more than one outermost group");
        // A group holding values cannot take a child, and Value checks the opposite order, so each
        // group ends up a leaf or a branch, never both.
        if (!open.empty() && !open.back().values.empty()) {
            Fail("the group " + open.back().name + " holds both values and groups");
        }
        // open.size() is the depth before this push; at maxDepth the new group would go one level
        // deeper than allowed.
        if (static_cast<int>(open.size()) == AmiTree::maxDepth) {
            Fail("groups nested deeper than " + std::to_string(AmiTree::maxDepth) + " levels");
        }
        // The line is taken before skipping to the name, so a name on a later line still reports
        // the parenthesis's line.
        const int opening = line;
        ++at;
        SkipBlanks();
        AmiNode node;
        node.line = opening;
        // At the end of the text, or when a parenthesis or quote follows directly, Word returns
        // nothing and the group is refused for having no name.
        if (at < text.size()) node.name = Word();
        if (node.name.empty()) Fail(opening, "a group without a name");
        open.push_back(std::move(node));
    }

    void Close() {
        if (open.empty()) Fail("a closing parenthesis with no group to close");
        ++at;
        AmiNode done = std::move(open.back());
        open.pop_back();
        if (open.empty()) {
            root = std::move(done);
            rootDone = true;
        } else {
            open.back().children.push_back(std::move(done));
        }
    }

    void Value() {
        AmiNode& group = open.back();
        if (group.IsBranch()) Fail("the group " + group.name + " holds both groups and values");
        if (text[at] != '"') {
            group.values.push_back(Word());
            return;
        }
        const int opening = line;
        // The quoted text ends at the next quote: it has no escapes, and it may span lines and
        // hold '|' or parentheses as plain text.
        const std::size_t close = text.find('"', at + 1);
        if (close == std::string::npos) Fail(opening, "a quoted text without its closing quote");
        std::string quoted = text.substr(at + 1, close - at - 1);
        // Line ends inside the quote are counted as SkipBlanks counts them, so later messages keep
        // the right line.
        for (std::size_t i = 0; i < quoted.size(); ++i) {
            if (quoted[i] == '\0') Fail("a NUL byte: it is not a text file");
            if (quoted[i] == '\n' ||
                (quoted[i] == '\r' && (i + 1 == quoted.size() || quoted[i + 1] != '\n'))) {
                ++line;
            }
        }
        at = close + 1;
        group.values.push_back(std::move(quoted));
    }

    const std::string& text;
    const std::string& path;
    std::size_t at = 0;
    int line = 1;
    std::vector<AmiNode> open;
    AmiNode root;
    bool rootDone = false;
};

}  // namespace

AmiNode AmiTree::Parse(const std::string& text, const std::string& path) {
    return Parser(text, path).Run();
}

}  // namespace QuorvelZenthHost
