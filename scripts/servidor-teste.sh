#!/usr/bin/env bash
# Firebird server for the server-mode tests: installs firebird3.0-server when
# missing, listens on the loopback address only, creates the users the
# program connects with and starts or stops the server. Run as root.
#
#   servidor-teste.sh inicia ARQUIVO_AMBIENTE   starts it and writes to the
#       file the variables the tests read (host, users, passwords), mode 600
#   servidor-teste.sh para ARQUIVO_AMBIENTE     stops what "inicia" started
#
# Passwords are drawn anew on every start and never printed; the tests write
# them into the ZORB.INI of their copies (Usuario_Banco/Senha_Banco,
# Usuario_TCE/Senha_TCE).
set -euo pipefail

conf=/etc/firebird/3.0/firebird.conf
seguranca=/var/lib/firebird/3.0/system/security3.fdb
porta=3050

falha() { echo "servidor-teste: $*" >&2; exit 1; }

instala() {
  dpkg-query -W -f='${Status}' firebird3.0-server 2>/dev/null | grep -q "install ok installed" && return 0
  echo "Instalando firebird3.0-server"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends firebird3.0-server
}

# Only this machine may connect.
configura() {
  if grep -q '^[[:space:]]*RemoteBindAddress' "$conf"; then
    sed -i 's/^[[:space:]]*RemoteBindAddress.*/RemoteBindAddress = 127.0.0.1/' "$conf"
  else
    printf '\nRemoteBindAddress = 127.0.0.1\n' >> "$conf"
  fi
  # The lock folder is shared by the server (user firebird) and the embedded
  # engine of the tests (root): files created there keep the group firebird.
  mkdir -p /tmp/firebird
  chown firebird:firebird /tmp/firebird
  chmod 2770 /tmp/firebird
  chgrp -R firebird /tmp/firebird
  chmod -R g+rw /tmp/firebird
}

senha() { head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16; }

# Users in the server's security database, written through the embedded
# engine while the server is down.
cria_usuarios() {
  local senha_banco="$1" senha_tce="$2" saida
  saida="$(isql-fb -q -bail -user SYSDBA "$seguranca" 2>&1 <<SQL
CREATE OR ALTER USER DBOZORB8 PASSWORD '$senha_banco' USING PLUGIN Srp;
CREATE OR ALTER USER SYSDBA PASSWORD '$senha_tce' USING PLUGIN Srp;
COMMIT;
SQL
  )" || falha "não foi possível criar os usuários: $(printf '%s' "$saida" | grep -v -i password)"
  chown firebird:firebird "$seguranca"
}

escuta() { (exec 3<>"/dev/tcp/127.0.0.1/$porta") 2>/dev/null; }

# The variables file holds the passwords: readable by its owner only. The
# umask is set in the subshell that opens the file (a redirection written
# after the subshell would be opened by this shell, with its own umask), and a
# file left by an earlier start is removed first, since an existing file keeps
# its mode.
grava_ambiente() {
  local amb="$1" pid="$2" senha_banco="$3" senha_tce="$4"
  rm -f "$amb"
  ( umask 077
    exec > "$amb"
    printf 'export TCMPA_SERVIDOR_TESTE=localhost\n'
    printf 'export TCMPA_SERVIDOR_TESTE_PID=%s\n' "$pid"
    printf 'export TCMPA_SERVIDOR_TESTE_USUARIO_BANCO=DBOZORB8\n'
    printf 'export TCMPA_SERVIDOR_TESTE_SENHA_BANCO=%s\n' "$senha_banco"
    printf 'export TCMPA_SERVIDOR_TESTE_USUARIO_TCE=SYSDBA\n'
    printf 'export TCMPA_SERVIDOR_TESTE_SENHA_TCE=%s\n' "$senha_tce"
  )
}

inicia() {
  local amb="$1" senha_banco senha_tce pid
  instala
  [ -e "$amb" ] && para "$amb"
  # One test server per machine: a port already taken would make another
  # server look like ours.
  escuta && falha "a porta $porta de 127.0.0.1 já está em uso (outro servidor Firebird?)"
  configura
  senha_banco="$(senha)"
  senha_tce="$(senha)"
  cria_usuarios "$senha_banco" "$senha_tce"
  setpriv --reuid=firebird --regid=firebird --init-groups /usr/sbin/firebird >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1 100); do
    escuta && break
    kill -0 "$pid" 2>/dev/null || falha "o servidor Firebird terminou ao iniciar"
    sleep 0.2
  done
  escuta || { kill "$pid" 2>/dev/null || true; falha "o servidor Firebird não aceitou conexões em 127.0.0.1:$porta"; }
  kill -0 "$pid" 2>/dev/null || falha "o servidor Firebird terminou ao iniciar"
  grava_ambiente "$amb" "$pid" "$senha_banco" "$senha_tce"
  echo "Servidor Firebird em 127.0.0.1:$porta (processo $pid)"
}

# The server "inicia" starts: this program, run as this user. "para" signals
# a process only when it is that server (set apart so that the script's test
# can point them at a process of its own).
executavel_servidor=/usr/sbin/firebird
usuario_servidor=firebird

# Whether process $1 is the Firebird server this script starts: its program
# is the server's and it runs as the server's user. A PID written in the
# variables file may since have been given to any other process.
eh_servidor() {
  local pid="$1" exe uid
  exe="$(readlink "/proc/$pid/exe" 2>/dev/null)" || return 1
  uid="$(awk '/^Uid:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)" || return 1
  [ "$exe" = "$executavel_servidor" ] && [ -n "$uid" ] && [ "$uid" = "$(id -u "$usuario_servidor" 2>/dev/null)" ]
}

para() {
  local amb="$1" pid
  [ -e "$amb" ] || return 0
  pid="$(sed -n 's/^export TCMPA_SERVIDOR_TESTE_PID=//p' "$amb")"
  [ -z "$pid" ] || [[ "$pid" =~ ^[1-9][0-9]*$ ]] \
    || falha "o arquivo $amb não indica um processo válido ($pid): nada foi parado"
  if [ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null; then
    rm -f "$amb"   # nothing of ours is running
    return 0
  fi
  eh_servidor "$pid" \
    || falha "o processo $pid indicado em $amb não é o servidor Firebird ($executavel_servidor, usuário $usuario_servidor) que este script inicia: nada foi parado; apague o arquivo se ele é de um servidor que já terminou"
  rm -f "$amb"
  if kill "$pid" 2>/dev/null; then
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    kill -0 "$pid" 2>/dev/null && eh_servidor "$pid" && kill -9 "$pid" 2>/dev/null || true
    echo "Servidor Firebird parado"
  fi
}

# Sourced (by its test), it only defines the functions.
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0

case "${1:-}" in
  inicia) [ $# -eq 2 ] || falha "uso: $0 inicia ARQUIVO_AMBIENTE"; inicia "$2" ;;
  para)   [ $# -eq 2 ] || falha "uso: $0 para ARQUIVO_AMBIENTE"; para "$2" ;;
  *) falha "uso: $0 inicia|para ARQUIVO_AMBIENTE" ;;
esac
