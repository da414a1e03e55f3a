// Placeholder until the fixture lands.
#include "BancoTeste.h"
#include "config/Erro.h"
BancoTeste::BancoTeste(int ano) : m_ano(ano) {}
BancoTeste::~BancoTeste() = default;
bool BancoTeste::ok() const { return false; }
QString BancoTeste::erro() const { return m_erro; }
