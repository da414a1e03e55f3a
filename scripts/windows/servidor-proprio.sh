# A Firebird server of the Wine check's own, sourced by verifica-wine.sh:
# Debian's /usr/sbin/firebird with its own root folder (configuration,
# security database, lock folder), listening on 127.0.0.1 on a port no one
# else uses, so it never meets another server of the machine (the shared one
# of 3050 above all). Runs as root, as does the check; it stops only the
# process it started.
# shellcheck shell=bash

# servidor_inicia FOLDER: starts it; sets SERVIDOR_PORTA, SERVIDOR_PID,
# SENHA_BANCO (user DBOZORB8) and SENHA_TCE (user SYSDBA), passwords drawn
# anew. FIREBIRD and FIREBIRD_LOCK are exported to FOLDER, so the embedded
# engine of isql-fb (the demo's databases) keeps to the same lock folder.
servidor_inicia() {
  local raiz="$1" porta
  mkdir -p "$raiz/trava"
  for porta in $(shuf -i 20000-29999 -n 20); do
    (exec 3<>"/dev/tcp/127.0.0.1/$porta") 2>/dev/null || break
  done
  SERVIDOR_PORTA=$porta
  printf 'RemoteServicePort = %s\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %s\nUdfAccess = None\n' \
    "$porta" "$raiz/security3.fdb" >"$raiz/firebird.conf"
  printf 'security.db = %s\n{\n  RemoteAccess = false\n}\n' "$raiz/security3.fdb" >"$raiz/databases.conf"
  cp /etc/firebird/3.0/plugins.conf "$raiz/"
  # What the server finds from its root folder: messages, character sets.
  ln -sf "$(dpkg -L libfbclient2 | grep '/firebird.msg$' | head -n 1)" "$raiz/firebird.msg"
  # (a link to Debian's intl folder is not enough: copies are).
  mkdir -p "$raiz/intl"
  cp /usr/lib/x86_64-linux-gnu/firebird/3.0/intl/libfbintl.so /etc/firebird/3.0/fbintl.conf "$raiz/intl/"
  export FIREBIRD="$raiz" FIREBIRD_LOCK="$raiz/trava" FIREBIRD_TMP="$raiz/trava"
  SENHA_BANCO=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
  SENHA_TCE=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
  printf "CREATE DATABASE '%s';\n" "$raiz/security3.fdb" | isql-fb -q -user SYSDBA >/dev/null
  isql-fb -q -bail -user SYSDBA -i /usr/share/firebird/3.0/security.sql "$raiz/security3.fdb" >/dev/null
  isql-fb -q -bail -user SYSDBA "$raiz/security3.fdb" >/dev/null <<SQL
CREATE OR ALTER USER DBOZORB8 PASSWORD '$SENHA_BANCO' USING PLUGIN Srp;
CREATE OR ALTER USER SYSDBA PASSWORD '$SENHA_TCE' USING PLUGIN Srp;
COMMIT;
SQL
  /usr/sbin/firebird >"$raiz/servidor.log" 2>&1 &
  SERVIDOR_PID=$!
  local _
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$porta") 2>/dev/null && return 0
    kill -0 "$SERVIDOR_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "O servidor Firebird próprio não aceitou conexões em 127.0.0.1:$porta: $(cat "$raiz/servidor.log")" >&2
  servidor_para
  return 1
}

servidor_para() {
  [ -n "${SERVIDOR_PID:-}" ] || return 0
  kill "$SERVIDOR_PID" 2>/dev/null || true
  local _
  for _ in $(seq 50); do kill -0 "$SERVIDOR_PID" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$SERVIDOR_PID" 2>/dev/null || true
  SERVIDOR_PID=
}

# servidor_ini FOLDER ROOT YEAR: ZORB.INI in FOLDER, server mode, the
# databases under ROOT (ZORB_8/...) served by this server.
servidor_ini() {
  printf '[ZORB]\r\nServidor=127.0.0.1/%s\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=%s/\r\nDiretorio_Servidor=%s/\r\nAno=%s\r\nUsuario_Banco=DBOZORB8\r\nSenha_Banco=%s\r\nUsuario_TCE=SYSDBA\r\nSenha_TCE=%s\r\n' \
    "$SERVIDOR_PORTA" "$2" "$2" "$3" "$SENHA_BANCO" "$SENHA_TCE" >"$1/ZORB.INI"
}
