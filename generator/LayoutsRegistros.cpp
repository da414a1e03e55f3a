// The tables of the five records. Each covers positions 1 to 1200 once; the
// test of the layouts checks it.

#include "generator/LayoutRegistro.h"

namespace {

// Empty but not a null pointer, which is what matters: ehFixo() is true, so the field is written
// as blanks over its whole width whatever value is set, and conforme() demands those blanks. With
// nullptr it would be a data field.
constexpr const char *B = "";   // a blank field

// numero, nome, inicio, tamanho, formato, fixo
constexpr CampoRegistro k000[] = {
    {1, "Tipo do registro", 1, 3, 'I', "000"},
    {2, "Sequência", 4, 10, 'I', nullptr},
    {3, "Brancos", 14, 1, 'S', B},
    {4, "Exercício", 15, 4, 'I', nullptr},
    {5, "Código do município", 19, 3, 'I', nullptr},
    {6, "Esfera", 22, 1, 'I', nullptr},
    {7, "Brancos", 23, 1, 'S', B},
    {8, "Versão do leiaute", 24, 9, 'S', "BAL200801"},
    {9, "Período", 33, 3, 'I', nullptr},
    {10, "Data de geração", 36, 8, 'D', nullptr},
    {11, "Código da última declaração", 44, 20, 'I', nullptr},
    {0, "Brancos", 64, 1136, 'S', B},
    {0, "Fim do registro", 1200, 1, 'S', "*"},
};

// Each start is the previous start plus the previous width: the name at 54 takes 50, so the next
// field is at 104. Changing a width means moving every start after it and adjusting the filler,
// which here runs from 412 for 788 positions, up to 1199. Field 4 is 'S' in this record and 'I' in
// the other records that have it, so left empty it comes out blank here and as a zero there.
constexpr CampoRegistro k010[] = {
    {1, "Tipo do registro", 1, 3, 'I', "010"},
    {2, "Sequência", 4, 10, 'I', nullptr},
    {3, "Brancos", 14, 1, 'S', B},
    {4, "Esfera", 15, 1, 'S', nullptr},
    {5, "Código TCM da entidade", 16, 10, 'I', nullptr},
    {6, "CPF", 26, 11, 'I', nullptr},
    {7, "Início do período", 37, 8, 'D', nullptr},
    {8, "Fim do período", 45, 8, 'D', nullptr},
    {9, "Tipo (1 ordenador, 2 contador)", 53, 1, 'S', nullptr},
    {10, "Nome", 54, 50, 'S', nullptr},
    {11, "Cargo", 104, 30, 'S', nullptr},
    {12, "Identidade", 134, 20, 'I', nullptr},
    {13, "Órgão emissor", 154, 20, 'S', nullptr},
    {14, "Data de emissão", 174, 8, 'D', nullptr},
    {15, "Endereço", 182, 50, 'S', nullptr},
    {16, "Bairro", 232, 20, 'S', nullptr},
    {17, "Cidade", 252, 20, 'S', nullptr},
    {18, "CEP", 272, 8, 'I', nullptr},
    {19, "UF", 280, 2, 'S', nullptr},
    {20, "Telefone residencial", 282, 10, 'I', nullptr},
    {21, "Telefone comercial", 292, 10, 'I', nullptr},
    {22, "Celular", 302, 10, 'I', nullptr},
    {23, "E-mail", 312, 100, 'S', nullptr},
    {0, "Brancos", 412, 788, 'S', B},
    {0, "Fim do registro", 1200, 1, 'S', "*"},
};

// Field 6 has the width and format of field 24 of record 100, which bears the same name; changing
// one alone would make the two records write that code differently. The filler covers 96 to 1199.
constexpr CampoRegistro k020[] = {
    {1, "Tipo do registro", 1, 3, 'I', "020"},
    {2, "Sequência", 4, 10, 'I', nullptr},
    {3, "Brancos", 14, 1, 'S', B},
    {4, "Esfera", 15, 1, 'I', nullptr},
    {5, "Código TCM da entidade", 16, 10, 'I', nullptr},
    {6, "Fonte de recurso e ficha", 26, 10, 'I', nullptr},
    {7, "Descrição da fonte de recurso", 36, 60, 'S', nullptr},
    {0, "Brancos", 96, 1104, 'S', B},
    {0, "Fim do registro", 1200, 1, 'S', "*"},
};

// Fields 21 and 22 (project or activity and its number) are one field of
// four positions: the sources give them as one value.
constexpr CampoRegistro k100[] = {
    {1, "Tipo do registro", 1, 3, 'I', "100"},
    {2, "Sequência", 4, 10, 'I', nullptr},
    {3, "Brancos", 14, 1, 'S', B},
    {4, "Esfera", 15, 1, 'I', nullptr},
    {5, "Código TCM da entidade", 16, 10, 'I', nullptr},
    {6, "Sequência contábil", 26, 10, 'I', nullptr},
    {7, "Data do lançamento", 36, 8, 'D', nullptr},
    {8, "Evento", 44, 4, 'I', nullptr},
    {9, "Conta contábil", 48, 11, 'I', nullptr},
    {10, "Operação (D/C)", 59, 1, 'S', nullptr},
    {11, "Histórico padrão", 60, 5, 'I', nullptr},
    {12, "Complemento do histórico", 65, 300, 'S', nullptr},
    {13, "Valor", 365, 15, 'V', nullptr},
    {14, "Vínculo", 380, 10, 'I', nullptr},
    {15, "Tipo de orçamento", 390, 2, 'I', nullptr},
    {16, "Administração", 392, 1, 'I', nullptr},
    {17, "Função", 393, 2, 'I', nullptr},
    {18, "Subfunção", 395, 3, 'I', nullptr},
    {19, "Programa", 398, 4, 'I', nullptr},
    {20, "Nome do programa", 402, 100, 'S', nullptr},
    {21, "Projeto/atividade (campos 21 e 22)", 502, 4, 'I', nullptr},
    {23, "Nome do projeto/atividade", 506, 100, 'S', nullptr},
    {24, "Fonte de recurso e ficha", 606, 10, 'I', nullptr},
    {25, "Tipo de alteração orçamentária", 616, 2, 'I', nullptr},
    {26, "Número da lei", 618, 10, 'S', nullptr},
    {27, "Data da lei", 628, 8, 'D', nullptr},
    {28, "Número do decreto", 636, 10, 'S', nullptr},
    {29, "Data do decreto", 646, 8, 'D', nullptr},
    {30, "Número do documento", 654, 10, 'S', nullptr},
    {31, "Tipo do documento", 664, 2, 'I', nullptr},
    {32, "CPF/CNPJ do credor", 666, 14, 'I', nullptr},
    {33, "Nome do credor", 680, 50, 'S', nullptr},
    {34, "Tipo de empenho", 730, 1, 'I', nullptr},
    {35, "Modalidade de licitação", 731, 2, 'I', nullptr},
    {36, "Tipo de licitação", 733, 1, 'I', nullptr},
    {37, "Número da licitação", 734, 15, 'S', nullptr},
    {38, "Data da licitação", 749, 8, 'D', nullptr},
    {39, "Objeto da licitação", 757, 100, 'S', nullptr},
    {40, "Apuração", 857, 1, 'I', nullptr},
    {41, "Publicação", 858, 1, 'I', nullptr},
    {42, "Data da publicação", 859, 8, 'D', nullptr},
    {43, "Valor adjudicado", 867, 15, 'V', nullptr},
    {44, "Tipo de documento fiscal", 882, 2, 'I', nullptr},
    {45, "Série da nota", 884, 5, 'S', nullptr},
    {46, "Número da nota", 889, 10, 'I', nullptr},
    {47, "Data da nota", 899, 8, 'D', nullptr},
    {48, "ICMS da nota", 907, 15, 'V', nullptr},
    {49, "ICMS retido", 922, 15, 'V', nullptr},
    {50, "Série do selo", 937, 2, 'S', nullptr},
    {51, "Número do selo", 939, 10, 'I', nullptr},
    {52, "Período de referência", 949, 6, 'I', nullptr},
    {53, "CFOP", 955, 4, 'I', nullptr},
    {54, "ISS da nota", 959, 15, 'V', nullptr},
    {55, "INSS da nota", 974, 15, 'V', nullptr},
    {56, "Validade da nota", 989, 8, 'D', nullptr},
    {57, "Banco", 997, 3, 'I', nullptr},
    {58, "Agência", 1000, 10, 'S', nullptr},
    {59, "Conta corrente", 1010, 10, 'S', nullptr},
    {60, "Tipo de transação", 1020, 1, 'I', nullptr},
    {61, "Número da transação", 1021, 15, 'S', nullptr},
    {62, "CPF do ordenador", 1036, 11, 'I', nullptr},
    {63, "CPF do contador", 1047, 11, 'I', nullptr},
    {64, "Categoria econômica ou conta de receita", 1058, 10, 'S', nullptr},
    {0, "Brancos", 1068, 132, 'S', B},
    {0, "Fim do registro", 1200, 1, 'S', "*"},
};

// The counter is the only data this record carries. It sits at 4 to 13, as in the other four
// tables, so field 2 can be read at the same place in any line.
constexpr CampoRegistro k999[] = {
    {1, "Tipo do registro", 1, 3, 'I', "999"},
    {2, "Sequência", 4, 10, 'I', nullptr},
    {0, "Brancos", 14, 1186, 'S', B},
    {0, "Fim do registro", 1200, 1, 'S', "*"},
};

} // namespace

// The layout is built on the first call and lives until the program ends, so a reference to it can
// be kept, as LinhaRegistro does. The language makes the first call wait-protected between
// threads, and the object is handed out as const.
const LayoutRegistro &LayoutRegistro::r000()
{
    // The layout keeps a span over the table and the pointer to the type text, not copies, so both
    // need static storage. The type given here must equal the fixed text of field 1: doTipo()
    // searches by the former, the written line shows the latter, and problemas() compares them.
    static const LayoutRegistro l("000", k000);
    return l;
}
const LayoutRegistro &LayoutRegistro::r010()
{
    // Numbers 1 to 23 have no holes, so a field's index is its number less one: field 23 is at 22.
    // The filler and the end mark follow at 23 and 24 and can be reached only through campos().
    static const LayoutRegistro l("010", k010);
    return l;
}
const LayoutRegistro &LayoutRegistro::r020()
{
    // The highest number is 7, so asking this layout for field 8 gives -1 from indice() and raises
    // Erro from campo().
    static const LayoutRegistro l("020", k020);
    return l;
}
// The numbering has a hole at 22, so indexes shift by one after it: field 21 is at 20, field 23 at
// 21 and field 64 at 62. Code must not derive an index from a number by subtraction.
// Layout100::campo() turns 22 into 21, but campo(22) on this layout raises Erro, and so does
// setting field 22 on a line.
const LayoutRegistro &LayoutRegistro::r100()
{
    static const LayoutRegistro l("100", k100);
    return l;
}
const LayoutRegistro &LayoutRegistro::r999()
{
    // Only numbers 1 and 2 exist; a line of this record is complete once field 2 is set.
    static const LayoutRegistro l("999", k999);
    return l;
}
