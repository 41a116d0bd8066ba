// The engine's containers: doubly linked lists whose nodes come from one zone of the memory server, arrays of such
// lists sharing one node allocator, and stacks filled from the front. Each is reserved once for its whole capacity
// and never grows; the owner checks its count against the capacity before it adds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "base/kvmemory.h"

template <class T>
struct KvDoubleListNode {
  T element;
  KvDoubleListNode* next;  // toward the tail
  KvDoubleListNode* prev;  // toward the head
};

// The list links, shared by the lists with an allocator of their own and those of a sequence.
template <class T>
class KvDoubleListLinks {
 public:
  typedef KvDoubleListNode<T> Node;
  typedef Node* Iterator;

  Iterator _Head = nullptr;
  Iterator _Tail = nullptr;
  uint32_t _Count = 0;

  Iterator Head() const { return _Head; }
  Iterator Tail() const { return _Tail; }
  uint32_t Count() const { return _Count; }

  void LinkBack(Node* n) {
    n->next = nullptr;
    n->prev = _Tail;
    if (_Tail) _Tail->next = n;
    else _Head = n;
    _Tail = n;
    ++_Count;
  }

  void LinkFront(Node* n) {
    n->prev = nullptr;
    n->next = _Head;
    if (_Head) _Head->prev = n;
    else _Tail = n;
    _Head = n;
    ++_Count;
  }

  void LinkAfter(Iterator it, Node* n) {
    ++_Count;
    if (!_Head) {
      n->next = n->prev = nullptr;
      _Head = _Tail = n;
    } else if (it == _Tail) {
      n->next = nullptr;
      n->prev = _Tail;
      _Tail->next = n;
      _Tail = n;
    } else {
      n->next = it->next;
      n->prev = it;
      it->next->prev = n;
      it->next = n;
    }
  }

  void Unlink(Node* n) {
    if (n->prev) n->prev->next = n->next;
    else _Head = n->next;
    if (n->next) n->next->prev = n->prev;
    else _Tail = n->prev;
    --_Count;
  }

  // Moves node `moved` right after node `it` without copying it.
  void DisplaceAfter(Iterator it, Iterator moved) {
    if (moved->prev == it) return;
    if (it == _Tail) {
      if (moved == it) return;
      Unlink(moved);
      ++_Count;
      moved->next = nullptr;
      moved->prev = _Tail;
      _Tail->next = moved;
      _Tail = moved;
      return;
    }
    if (moved == it) return;
    Unlink(moved);
    ++_Count;
    Node* after = it->next;
    moved->prev = it;
    moved->next = after;
    after->prev = moved;
    it->next = moved;
  }

  void Forget() {
    _Head = _Tail = nullptr;
    _Count = 0;
  }
};

// Insertion and removal over a node allocator that `Self` gives through Allocator().
template <class T, class Self>
class KvDoubleListOps : public KvDoubleListLinks<T> {
 public:
  typedef KvDoubleListLinks<T> Links;
  typedef typename Links::Node Node;
  typedef typename Links::Iterator Iterator;

  Iterator PushBack(const T& e) {
    Node* n = NewNode(e);
    if (n) this->LinkBack(n);
    return n;
  }
  Iterator PushFront(const T& e) {
    Node* n = NewNode(e);
    if (n) this->LinkFront(n);
    return n;
  }
  Iterator InsertAfter(Iterator it, const T& e) {
    Node* n = NewNode(e);
    if (n) this->LinkAfter(it, n);
    return n;
  }

  // Unlinks the node and recycles it; the iterator is cleared in every case.
  void Remove(Iterator& it) {
    KvMemoryClientRegular* a = static_cast<Self*>(this)->Allocator();
    if (_IsMServer && a && a->_IsZone && it) {
      this->Unlink(it);
      it->element.~T();
      a->Release(it);
    }
    it = nullptr;
  }

 private:
  Node* NewNode(const T& e) {
    KvMemoryClientRegular* a = static_cast<Self*>(this)->Allocator();
    void* p = a ? a->Alloc() : nullptr;
    if (!p) return nullptr;
    Node* n = static_cast<Node*>(p);
    new (&n->element) T(e);
    return n;
  }
};

// A list over its own node allocator.
template <class T>
class KvDoubleList : public KvDoubleListOps<T, KvDoubleList<T>> {
 public:
  typedef KvDoubleListNode<T> Node;
  typedef Node* Iterator;

  KvMemoryClientRegular _Alloc;

  KvDoubleList() : _Alloc(sizeof(Node)) {}
  ~KvDoubleList() { Destroy(); }
  KvDoubleList(const KvDoubleList&) = delete;
  KvDoubleList& operator=(const KvDoubleList&) = delete;

  static constexpr size_t NodeSize() { return sizeof(Node); }
  KvMemoryClientRegular* Allocator() { return &_Alloc; }

  // Reserves room for `capacity` nodes and empties the list; 1 on success.
  int Reserve(size_t capacity) {
    this->Forget();
    return _Alloc.Reserve(capacity);
  }
  int IsReserved() const { return _Alloc._IsZone; }

  // Forgets every node at once, keeping the zone.
  void Clear() {
    _Alloc.Clear();
    this->Forget();
  }

  // Gives the zone back: all nodes go at once, their elements are not destroyed.
  void Destroy() {
    _Alloc.Destroy();
    this->Forget();
  }
};

// A list of a sequence: its nodes come from the sequence's shared allocator.
template <class T>
class KvDoubleListRef : public KvDoubleListOps<T, KvDoubleListRef<T>> {
 public:
  KvMemoryClientRegular* _Alloc = nullptr;
  KvMemoryClientRegular* Allocator() { return _Alloc; }
};

// An array of lists sharing one node allocator: the bucket store of the engine's hash tables.
template <class T>
class KvDoubleListSequence {
 public:
  typedef KvDoubleListRef<T> List;
  typedef typename List::Node Node;

  KvMemoryClientRegular _Alloc;
  KvMemoryServerZone* _Zone = nullptr;
  int _IsZone = 0;
  List* _List = nullptr;
  uint32_t _ListN = 0;      // list records reserved
  uint32_t _ListInit = 0;   // list records initialised
  uint32_t _Extra = 0;

  KvDoubleListSequence() : _Alloc(sizeof(Node)) {}
  ~KvDoubleListSequence() {
    Destroy();
    if (_IsMServer && _IsZone && _Zone) KvMemoryClient::_MServer.Close(_Zone);
    _IsZone = 0;
    if (_IsMServer && _Alloc._IsZone && _Alloc._Zone) KvMemoryClient::_MServer.Close(_Alloc._Zone);
    _Alloc._IsZone = 0;
  }
  KvDoubleListSequence(const KvDoubleListSequence&) = delete;
  KvDoubleListSequence& operator=(const KvDoubleListSequence&) = delete;

  // Reserves `lists` empty lists and room for `nodes` nodes in all; a sequence already in use is left unchanged.
  int Reserve(uint32_t lists, size_t nodes) {
    if (_ListInit) return 1;
    if (!_IsMServer) return 0;
    KvMemoryClient::_MServer.Reserve(_Zone, size_t(lists) * sizeof(List));
    _IsZone = _Zone != nullptr;
    if (!_IsZone || !_Alloc.Reserve(nodes)) {
      Destroy();
      return 0;
    }
    _List = reinterpret_cast<List*>(KvMemoryServer::Data(_Zone));
    for (uint32_t i = 0; i < lists; ++i) {
      new (&_List[i]) List();
      _List[i]._Alloc = &_Alloc;
    }
    _ListN = _ListInit = lists;
    return 1;
  }

  List& operator[](uint32_t i) { return _List[i]; }
  uint32_t Count() const { return _ListN; }

  void Destroy() {
    if (!_IsMServer) return;
    if (_IsZone && _Zone) KvMemoryClient::_MServer.Close(_Zone);
    _Zone = nullptr;
    _IsZone = 0;
    if (_Alloc._IsZone && _Alloc._Zone) KvMemoryClient::_MServer.Close(_Alloc._Zone);
    _Alloc._Zone = nullptr;
    _Alloc._IsZone = 0;
    _Alloc._Recycle = 0;
    _List = nullptr;
    _ListN = _ListInit = _Extra = 0;
  }
};

// An array filled from the front inside one zone.
template <class T>
class KvStack {
 public:
  KvMemoryServerZone* _Zone = nullptr;
  int _IsZone = 0;
  T* _Data = nullptr;
  size_t _Count = 0;

  KvStack() = default;
  ~KvStack() { Release(); }
  KvStack(const KvStack&) = delete;
  KvStack& operator=(const KvStack&) = delete;

  // Reserves room for `capacity` elements and empties the stack; 1 on success.
  int Reserve(size_t capacity) {
    if (!_IsMServer) return 0;
    KvMemoryClient::_MServer.Reserve(_Zone, capacity * sizeof(T));
    _IsZone = _Zone != nullptr;
    _Data = _IsZone ? reinterpret_cast<T*>(KvMemoryServer::Data(_Zone)) : nullptr;
    _Count = 0;
    return _IsZone;
  }
  size_t Capacity() const { return _Zone ? KvMemoryServer::DataSize(_Zone) / sizeof(T) : 0; }
  size_t Count() const { return _Count; }
  T* Data() const { return _Data; }
  T& operator[](size_t i) { return _Data[i]; }
  const T& operator[](size_t i) const { return _Data[i]; }

  void PushBack(const T& e) {
    _Data[_Count++] = e;
    if (_Zone) _Zone->fill = static_cast<uint32_t>(_Count * sizeof(T));
  }
  // Adds n elements without writing them; the caller fills them in place.
  void PushNBack(size_t n) {
    _Count += n;
    if (_Zone) _Zone->fill = static_cast<uint32_t>(_Count * sizeof(T));
  }
  void Empty() {
    _Count = 0;
    if (_Zone) _Zone->fill = 0;
  }
  // Gives the zone back while the server lives and clears the stack.
  void Release() {
    if (_IsMServer && _IsZone && _Zone) KvMemoryClient::_MServer.Close(_Zone);
    _Zone = nullptr;
    _IsZone = 0;
    _Data = nullptr;
    _Count = 0;
  }
};
