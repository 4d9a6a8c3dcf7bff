/*
 * Holds one SingletonType record per C++ type in a table that is never destroyed. Enter brings in
 * a prepared record, while OfDynamic makes one from the type and kind alone; whichever comes first
 * fixes the address both return. The table has no lock.
 */
#include "core/singleton_type.h"

#include <memory>
#include <unordered_map>

#include "core/type_name.h"

namespace core {
namespace {

std::unordered_map<std::type_index, std::unique_ptr<SingletonType>>& Table() {
  static auto* table = new std::unordered_map<std::type_index, std::unique_ptr<SingletonType>>;
  return *table;
}

}  // namespace

SingletonType::SingletonType(const std::type_info& type)
    : id(type), fullName(FullTypeName(type)), shortName(ShortTypeName(type)) {}

const SingletonType& SingletonType::Enter(SingletonType record) {
  auto& table = Table();
  auto it = table.find(record.id);
  if (it == table.end()) {
    auto owned = std::make_unique<SingletonType>(std::move(record));
    const SingletonType& ref = *owned;
    // The reference names the heap record, not the pointer, so it stays valid after ownership
    // moves into the table.
    table.emplace(ref.id, std::move(owned));
    return ref;
  }
  // A record made from the dynamic type alone is completed in place: references to it stay valid.
  if (it->second->accepts == nullptr) *it->second = std::move(record);
  return *it->second;
}

const SingletonType& SingletonType::OfDynamic(const std::type_info& type, Kind kind) {
  auto& table = Table();
  auto it = table.find(std::type_index(type));
  // An existing record is returned unchanged, so the kind argument counts only for a type not yet
  // entered.
  if (it != table.end()) return *it->second;
  SingletonType r(type);
  r.kind = kind;
  auto owned = std::make_unique<SingletonType>(std::move(r));
  const SingletonType& ref = *owned;
  table.emplace(ref.id, std::move(owned));
  return ref;
}

}  // namespace core
