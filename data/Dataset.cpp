// Placeholder until the data layer lands.
#include "data/Dataset.h"
#include "config/Erro.h"
struct Dataset::Impl {};
Dataset::Dataset(const QString &) : d(new Impl) {}
Dataset::~Dataset() = default;
