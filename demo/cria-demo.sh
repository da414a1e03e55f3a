#!/usr/bin/env bash
# Builds the demo installation of the TCM/PA module in TARGET_DIR:
#   TARGET_DIR/ZORB.INI                          (local mode, exercise 2015)
#   TARGET_DIR/ZORB_8/ARQ2015/ZORB2015.FDB       accounting database
#   TARGET_DIR/ZORB_8/TABDEF/TCE.FDB             court events
#   TARGET_DIR/ZORB_8/TABDEF/TCE_PCASP.FDB       chart correlation
#   TARGET_DIR/ZORB_8/TABDEF/TCMPA_HISTO.XML     court history codes
#   TARGET_DIR/ZORB_8/TABDEF/TCMPA_ORGAO.XML     court organ codes
# Databases are created through isql-fb with the embedded engine (no
# server), owned by DBOZORB8, default character set WIN1252. An existing
# demo installation in TARGET_DIR is kept as it stands (what the user typed
# in it stays); --recria replaces it with a new one from the seed.
# DEMO_RECRIA, when set, is the command named to the user for that (the
# script that called this one knows how the user started it).
set -euo pipefail

falha() { echo "cria-demo: $*" >&2; exit 1; }

uso() {
  cat <<FIM
uso: $0 [--recria] PASTA_DESTINO

Cria a instalação de demonstração do módulo TCM/PA em PASTA_DESTINO.
Se a pasta já tem uma instalação de demonstração, ela é mantida como está
(os dados digitados nela continuam lá).

  --recria    apaga a instalação de demonstração existente e cria outra,
              com os dados iniciais (o que foi digitado nela se perde)
  -h, --help  mostra esta ajuda
FIM
}

recria=0
destino_arg=""
for arg in "$@"; do
  case "$arg" in
    --recria) recria=1 ;;
    -h|--help) uso; exit 0 ;;
    -*) uso >&2; falha "opção desconhecida: $arg" ;;
    *) [ -z "$destino_arg" ] || { uso >&2; falha "mais de uma pasta de destino"; }
       destino_arg="$arg" ;;
  esac
done
[ -n "$destino_arg" ] || { uso >&2; exit 1; }
set -- "$destino_arg"
for prog in isql-fb gfix; do
  command -v "$prog" >/dev/null 2>&1 || falha "$prog não encontrado (pacote firebird3.0-utils)"
done

fonte="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$1" || falha "não foi possível criar a pasta $1"
destino="$(cd "$1" && pwd)"
case "$destino" in
  *\'*) falha "a pasta de destino não pode conter apóstrofo: $destino" ;;
esac

ano=2015
raiz="$destino/ZORB_8"
arq="$raiz/ARQ$ano"
tabdef="$raiz/TABDEF"

if [ "$recria" = 0 ] && [ -f "$destino/ZORB.INI" ] && [ -f "$arq/ZORB$ano.FDB" ]; then
  echo "Demo já existe em $destino (exercício $ano): mantido como está."
  echo "Para apagá-lo e criar outro com os dados iniciais: ${DEMO_RECRIA:-$0 --recria $destino}"
  exit 0
fi
mkdir -p "$arq" "$tabdef" || falha "não foi possível criar $arq e $tabdef"

# Reports isql's output and stops; isql may report an error without a
# failing exit status, so its output is checked too.
isql_ok() {
  local saida
  if ! saida="$(isql-fb -q -bail -ch UTF8 "$@" 2>&1)"; then
    printf '%s' "$saida"; return 1
  fi
  if printf '%s' "$saida" | grep -q -e 'Statement failed' -e 'SQLSTATE'; then
    printf '%s' "$saida"; return 1
  fi
}

# Creates one database and runs its schema and seed. Writes are made
# asynchronous while the scripts run (each DDL commit would otherwise wait
# for the disk) and synchronous again at the end.
cria_banco() {
  local banco="$1" esquema="$2" dados="$3" erro
  rm -f "$banco" || falha "não foi possível remover $banco (em uso?)"
  if ! erro="$(echo "CREATE DATABASE '$banco' USER 'DBOZORB8' DEFAULT CHARACTER SET WIN1252;" | isql_ok)" \
     || ! erro="$(gfix -write async -user DBOZORB8 "$banco" 2>&1)" \
     || ! erro="$(cat "$esquema" "$dados" | isql_ok -user DBOZORB8 "$banco")" \
     || ! erro="$(gfix -write sync -user DBOZORB8 "$banco" 2>&1)"; then
    rm -f "$banco"
    falha "erro ao criar $banco:"$'\n'"$erro"
  fi
}

export ISC_USER=DBOZORB8
cria_banco "$arq/ZORB$ano.FDB"   "$fonte/sql/contabil.sql"  "$fonte/sql/contabil-demo.sql"
cria_banco "$tabdef/TCE.FDB"     "$fonte/sql/tce.sql"       "$fonte/sql/tce-demo.sql"
cria_banco "$tabdef/TCE_PCASP.FDB" "$fonte/sql/tce_pcasp.sql" "$fonte/sql/tce_pcasp-demo.sql"

cp "$fonte/xml/TCMPA_HISTO.XML" "$fonte/xml/TCMPA_ORGAO.XML" "$tabdef/" \
  || falha "não foi possível copiar os arquivos XML para $tabdef"

# Windows INI file: CR LF line ends.
printf '[ZORB]\r\nServidor=\r\nCaminho_Base_Dados=%s/\r\nAno=%s\r\n' "$raiz" "$ano" > "$destino/ZORB.INI" \
  || falha "não foi possível gravar $destino/ZORB.INI"

echo "Demo criado em $destino (exercício $ano)"
