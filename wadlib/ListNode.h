#pragma once

namespace wadlib {

// One element of a List<T>, held by value in a heap node of its own. The links are open so
// that a list can be checked, or mended, by hand; otherwise only the list changes them.
template <typename T> class ListNode {
public:
    explicit ListNode(const T& v) : value(v) {}
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;
    // Nodes are always destroyed through this, so a node type derived from ListNode<T> may
    // carry more.
    virtual ~ListNode() {
        nextNode = nullptr;
        prevNode = nullptr;
    }

    ListNode* next() { return nextNode; }
    const ListNode* next() const { return nextNode; }
    ListNode* prev() { return prevNode; }
    const ListNode* prev() const { return prevNode; }

    ListNode* nextNode = nullptr;
    ListNode* prevNode = nullptr;
    T value;
};

} // namespace wadlib
