/*
 * Finds the object references under a FieldRef by recursing through its operation tables. Records
 * lead back into Walk through WalkVisitor, while one RefWalk carries the callback and its context
 * down the whole descent.
 */
#include "engine/data/Field.h"

namespace wc {

namespace {
struct RefWalk {
  void (*fn)(void*, FieldRef);
  void* ctx;
};

void Walk(FieldRef ref, RefWalk& w);

class WalkVisitor : public FieldVisitor {
 public:
  explicit WalkVisitor(RefWalk& w) : _w(w) {}
  void Visit(std::string_view, FieldRef ref, bool) override { Walk(ref, _w); }

 private:
  RefWalk& _w;
};

void Walk(FieldRef ref, RefWalk& w) {
  switch (ref.kind) {
    case FieldKind::ObjectRef: w.fn(w.ctx, ref); break;
    case FieldKind::Record: {
      WalkVisitor v(w);
      static_cast<const RecordOps*>(ref.ops)->visit(ref.ptr, v);
      break;
    }
    case FieldKind::List: {
      auto* ops = static_cast<const ListOps*>(ref.ops);
      // The size is read once, so fn must not change the list's length.
      size_t n = ops->size(ref.ptr);
      for (size_t i = 0; i < n; ++i) Walk(ops->element(ref.ptr, i), w);
      break;
    }
    case FieldKind::Map: {
      auto* ops = static_cast<const MapOps*>(ref.ops);
      // Keys are passed over: forEach hands them out as copies, so a remapped one would be lost.
      ops->forEach(
          ref.ptr, [](void* ctx, FieldRef, FieldRef value) { Walk(value, *static_cast<RefWalk*>(ctx)); }, &w);
      break;
    }
    default: break;
  }
}
}  // namespace

void ForEachObjectRef(FieldRef root, void (*fn)(void* ctx, FieldRef ref), void* ctx) {
  RefWalk w{fn, ctx};
  Walk(root, w);
}

}  // namespace wc
