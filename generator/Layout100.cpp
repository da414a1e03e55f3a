#include "generator/Layout100.h"

#include "config/Erro.h"
#include "generator/Funcoes.h"

#include <algorithm>

namespace {

using O = OrigemCampo100;

// numero, posicao, tamanho, formato, origem, texto
constexpr std::array<CampoLayout100, Layout100::NumeroCampos> kCampos{{
    {1, 1, 3, 'L', O::Coluna, "c1"},
    {2, 4, 10, 'I', O::Sequencia, "Sequencia"},
    {3, 14, 1, 'S', O::Coluna, "c3"},
    {4, 15, 1, 'I', O::Coluna, "c4"},
    {5, 16, 10, 'I', O::Coluna, "c5"},
    {6, 26, 10, 'I', O::SequenciaContabil, "SequenciaContabil"},
    {7, 36, 8, 'S', O::Coluna, "c7"},
    {8, 44, 4, 'I', O::Coluna, "c8"},
    {9, 48, 11, 'I', O::Coluna, "c9"},
    {10, 59, 1, 'S', O::Coluna, "c10"},
    {11, 60, 5, 'I', O::Coluna, "c11"},
    {12, 65, 300, 'S', O::Coluna, "c12"},
    {13, 365, 15, 'V', O::Coluna, "c13"},
    {14, 380, 10, 'I', O::Coluna, "c14"},
    {15, 390, 2, 'I', O::Coluna, "c15"},
    {16, 392, 1, 'I', O::Coluna, "c16"},
    {17, 393, 2, 'I', O::Coluna, "c17"},
    {18, 395, 3, 'I', O::Coluna, "c18"},
    {19, 398, 4, 'I', O::Coluna, "c19"},
    {20, 402, 100, 'S', O::Coluna, "c20"},
    {21, 502, 4, 'I', O::Coluna, "c21e22"},
    {23, 506, 100, 'S', O::Coluna, "c23"},
    {24, 606, 10, 'I', O::Coluna, "c24"},
    {25, 616, 2, 'I', O::Coluna, "c25"},
    {26, 618, 10, 'S', O::Coluna, "c26"},
    {27, 628, 8, 'S', O::Coluna, "c27"},
    {28, 636, 10, 'S', O::Coluna, "c28"},
    {29, 646, 8, 'S', O::Coluna, "c29"},
    {30, 654, 10, 'S', O::Coluna, "c30"},
    {31, 664, 2, 'I', O::Coluna, "c31"},
    {32, 666, 14, 'I', O::Coluna, "c32"},
    {33, 680, 50, 'S', O::Coluna, "c33"},
    {34, 730, 1, 'I', O::Coluna, "c34"},
    {35, 731, 2, 'I', O::Coluna, "c35"},
    {36, 733, 1, 'I', O::Coluna, "c36"},
    {37, 734, 15, 'S', O::Coluna, "c37"},
    {38, 749, 8, 'S', O::Coluna, "c38"},
    {39, 757, 100, 'S', O::Coluna, "c39"},
    {40, 857, 1, 'I', O::Coluna, "c40"},
    {41, 858, 1, 'I', O::Coluna, "c41"},
    {42, 859, 8, 'S', O::Coluna, "c42"},
    {43, 867, 15, 'V', O::Coluna, "c43"},
    {44, 882, 2, 'I', O::Coluna, "c44"},
    {45, 884, 5, 'S', O::Coluna, "c45"},
    {46, 889, 10, 'I', O::Coluna, "c46"},
    {47, 899, 8, 'S', O::Coluna, "c47"},
    {48, 907, 15, 'V', O::Coluna, "c48"},
    {49, 922, 15, 'V', O::Coluna, "c49"},
    {50, 937, 2, 'S', O::Coluna, "c50"},
    {51, 939, 10, 'I', O::Coluna, "c51"},
    {52, 949, 6, 'I', O::Coluna, "c52"},
    {53, 955, 4, 'I', O::Coluna, "c53"},
    {54, 959, 15, 'V', O::Coluna, "c54"},
    {55, 974, 15, 'V', O::Coluna, "c55"},
    {56, 989, 8, 'S', O::Coluna, "c56"},
    {57, 997, 3, 'I', O::Coluna, "c57"},
    {58, 1000, 10, 'S', O::Coluna, "c58"},
    {59, 1010, 10, 'S', O::Coluna, "c59"},
    {60, 1020, 1, 'I', O::Coluna, "c60"},
    {61, 1021, 15, 'S', O::Coluna, "c61"},
    {62, 1036, 11, 'I', O::Coluna, "c62"},
    {63, 1047, 11, 'I', O::Coluna, "c63"},
    {64, 1058, 10, 'S', O::Coluna, "c64"},
    {0, 1068, 132, 'S', O::Fixo, ""},
    {0, 1200, 1, 'L', O::Fixo, "*"},
}};

// Index in kCampos by field number (0 = not a field).
constexpr std::array<int, 65> indicesPorNumero()
{
    std::array<int, 65> r{};
    for (auto &x : r)
        x = -1;
    for (int i = 0; i < int(kCampos.size()); ++i)
        if (kCampos[i].numero > 0)
            r[kCampos[i].numero] = i;
    r[22] = r[21];
    return r;
}
constexpr std::array<int, 65> kIndices = indicesPorNumero();

int indicePorNumero(int numero)
{
    const int i = (numero >= 1 && numero <= 64) ? kIndices[numero] : -1;
    if (i < 0)
        throw Erro(QStringLiteral("Campo %1 inexistente no registro 100.").arg(numero));
    return i;
}

void copiaAjustado(QString &destino, QStringView valor, int tamanho)
{
    const QStringView parte = valor.left(tamanho);
    destino.append(parte);
    for (qsizetype k = parte.size(); k < tamanho; ++k)
        destino.append(QLatin1Char(' '));
}

} // namespace

namespace Layout100 {

std::span<const CampoLayout100> campos() { return kCampos; }

const CampoLayout100 &campo(int numero) { return kCampos[indicePorNumero(numero)]; }

int indiceColuna(QStringView coluna)
{
    for (int i = 0; i < int(kCampos.size()); ++i)
        if (kCampos[i].origem == O::Coluna
            && coluna.compare(QLatin1String(kCampos[i].texto), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void formata(QString &destino, const CampoLayout100 &c, QStringView valor)
{
    if (c.origem == O::Fixo) {
        const qsizetype n = std::min<qsizetype>(qsizetype(qstrlen(c.texto)), c.tamanho);
        for (qsizetype k = 0; k < n; ++k)
            destino.append(QLatin1Char(c.texto[k]));
        for (qsizetype k = n; k < c.tamanho; ++k)
            destino.append(QLatin1Char(' '));
        return;
    }
    if (c.formato == 'L') {
        copiaAjustado(destino, valor, c.tamanho);
        return;
    }
    FormataCampo(destino, QChar::fromLatin1(c.formato), valor, c.tamanho);
}

} // namespace Layout100

Linha100::Linha100() { limpa(); }

void Linha100::limpa()
{
    for (auto &v : m_valores)
        v.clear();
    m_pronto.fill(false);
    m_valores[indicePorNumero(1)] = QStringLiteral("100");
}

void Linha100::valor(int numero, const QString &v)
{
    const int i = indicePorNumero(numero);
    m_valores[i] = v;
    m_pronto[i] = false;
}

void Linha100::formatado(int numero, const QString &v)
{
    const int i = indicePorNumero(numero);
    m_valores[i] = v;
    m_pronto[i] = true;
}

QString Linha100::monta(int sequencia, int sequenciaContabil) const
{
    QString s;
    monta(s, sequencia, sequenciaContabil);
    return s;
}

void Linha100::monta(QString &destino, int sequencia, int sequenciaContabil) const
{
    destino.resize(0);
    destino.reserve(Layout100::TamanhoLinha);
    for (int i = 0; i < int(kCampos.size()); ++i) {
        const CampoLayout100 &c = kCampos[i];
        switch (c.origem) {
        case O::Sequencia:
            Layout100::formata(destino, c, QString::number(sequencia));
            break;
        case O::SequenciaContabil:
            Layout100::formata(destino, c, QString::number(sequenciaContabil));
            break;
        case O::Fixo:
            Layout100::formata(destino, c, {});
            break;
        case O::Coluna:
            if (m_pronto[i])
                copiaAjustado(destino, m_valores[i], c.tamanho);
            else
                Layout100::formata(destino, c, m_valores[i]);
            break;
        }
    }
}
