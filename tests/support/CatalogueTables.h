// The catalogue's five table declarations under the names the access tests
// and the dataset benchmark use; the declarations themselves are the
// catalogue's own (app/CatalogueSchema.h).
#pragma once

#include "app/CatalogueSchema.h"

namespace kestrin::catalogue {

using TTableDecl = zemlato::TableDecl;

inline const std::vector<TTableDecl>& Tables() { return zemlato::CatalogueTableDecls(); }

inline void Declare(TKestrinTable& table, const TTableDecl& decl) { zemlato::DeclareTable(table, decl); }

}  // namespace kestrin::catalogue
