#!/bin/sh
# The README's commands for a new user, run as they stand: the line that writes the demo file for
# the example notebook (in a scratch folder whose build/ holds the built make-tcs, with `make`
# already done), and the virtual environment made from the Python that the package is built for.
#
# usage: readme_commands_test.sh README MAKE_TCS SCRATCH_DIR
set -eu

readme=$1 make_tcs=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch/build/tests" "$scratch/bin"
ln -s "$make_tcs" "$scratch/build/tests/make-tcs"
# `make` has been run: here it does nothing.
printf '#!/bin/sh\nexit 0\n' >"$scratch/bin/make"
chmod +x "$scratch/bin/make"

status=0
demo=$(grep -m1 'build/tests/make-tcs demo' "$readme" | sed 's/#.*//')
if [ -z "$demo" ]; then
  echo "FAIL: the README shows no command that writes the demo file" >&2
  exit 1
fi
if ! (cd "$scratch" && PATH="$scratch/bin:$PATH" sh -c "$demo") >"$scratch/demo.out" 2>&1; then
  echo "FAIL: the README's demo command fails:$demo" >&2
  cat "$scratch/demo.out" >&2
  status=1
elif [ ! -s "$scratch/build/demo/sample01.tcs" ]; then
  echo "FAIL: the README's demo command wrote no build/demo/sample01.tcs" >&2
  status=1
fi

# The environment is made from Debian's Python by name: the first python3 on PATH may be another
# one (pyenv, conda) without Debian's setuptools and wheel.
venv=$(grep -m1 -- '-m venv --system-site-packages env' "$readme" | sed 's/^ *//')
case $venv in
  /usr/bin/python3\ *)
    # pip install --no-build-isolation builds with the environment's setuptools and wheel.
    if ! (cd "$scratch" && sh -c "$venv" && env/bin/python -c 'import setuptools, wheel') >"$scratch/venv.out" 2>&1; then
      echo "FAIL: the README's environment cannot build the package:" >&2
      cat "$scratch/venv.out" >&2
      status=1
    fi ;;
  *) echo "FAIL: the README makes the virtual environment with '$venv', not /usr/bin/python3" >&2
     status=1 ;;
esac
exit $status
