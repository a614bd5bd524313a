// The parenthesised tree of an .ami file, read as IBIS-AMI writes it:
// "(Name value...)" is a leaf, "(Name (child ...) ...)" a branch, values
// may be quoted ("text with blanks"), and a "|" outside quotes starts a
// comment that runs to the end of the line, wherever a blank may stand.
// Blanks, tabs and line ends of any kind and number separate items.
//
// Unlike the parameter-string reader in the models, it keeps the line of
// every group for the messages, and refuses rather than passes over what it
// cannot place: a group that mixes values and groups, text after the
// outermost group, nesting deeper than the limit.
#pragma once

#include <string>
#include <vector>

namespace QuorvelZenthHost {

struct AmiNode {
    std::string name;
    int line = 0;                     // of its opening parenthesis
    std::vector<std::string> values;  // a leaf's values, quotes removed
    std::vector<AmiNode> children;    // a branch's groups

    bool IsBranch() const { return !children.empty(); }
};

class AmiTree {
public:
    // Deepest nesting taken: an .ami file needs a handful of levels, and a
    // bound keeps every walk of the tree, and its release, shallow.
    static constexpr int maxDepth = 64;

    // The outermost group of the text. Throws KitError "path:line: why"
    // for unbalanced parentheses, an unended quote, a group without a name,
    // a group with both values and groups, text around the outermost group,
    // a NUL byte or nesting deeper than maxDepth.
    static AmiNode Parse(const std::string& text, const std::string& path);
};

}  // namespace QuorvelZenthHost
