#!/usr/bin/env bash
# Builds the data archives of the installation tests with Info-ZIP zip and 7-Zip from payloads
# made here. Usage: make_fixtures.sh <output folder> <password>
# Entry order matters to the tests: files are named one by one, never collected by -r.
set -euo pipefail
out="$1"
password="$2"
rm -rf "$out"
mkdir -p "$out"
cd "$out"

# Deterministic bytes: Seed, Count.
noise() { perl -e 'srand($ARGV[0]); print pack("C*", map { int(rand(256)) } 1..$ARGV[1])' "$1" "$2"; }

# The product: eight entries, two of them directory-only.
mkdir -p full/data/maps full/extras
noise 1 40000 > full/Zelvora.exe
printf '%%PDF-1.4\n%% Zelvora manual\n' > full/Zelvora-manual.pdf
printf 'Zelvora Demo\r\nReadme\r\n' > full/readme.txt
noise 2 300000 > full/data/level1.bin
seq -f 'tile %g grass water stone' 1 5000 > full/data/maps/deep.txt
: > full/data/empty.txt
full_entries=(Zelvora.exe Zelvora-manual.pdf readme.txt data/ data/level1.bin data/maps/deep.txt
              data/empty.txt extras/)
(cd full && zip -q -X -P "$password" ../full-zip.dat "${full_entries[@]}")
(cd full && 7z a -bd -bso0 -tzip -p"$password" -mem=ZipCrypto ../full-7z.dat "${full_entries[@]}")

# Without the manual, and the same under another password.
(cd full && zip -q -X -P "$password" ../nomanual.dat Zelvora.exe readme.txt)
(cd full && zip -q -X -P "not-$password" ../wrongpw.dat Zelvora.exe readme.txt)

# No entries at all: the end-of-directory record alone.
printf 'PK\005\006\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000' > empty.dat

# Not an archive.
printf 'This is no ZIP archive.\r\n' > notzip.dat

# The third of four entries damaged in the middle of its data.
mkdir -p corrupt
printf 'first\r\n' > corrupt/a1.txt
noise 3 5000 > corrupt/a2.bin
noise 4 200000 > corrupt/bad.bin
printf 'fourth\r\n' > corrupt/a4.txt
(cd corrupt && zip -q -X -P "$password" ../corrupt.dat a1.txt a2.bin bad.bin a4.txt)
perl -e '
  local $/; open(my $f, "+<:raw", $ARGV[0]) or die; my $d = <$f>;
  my $c = rindex($d, "bad.bin") - 46;                 # its central header
  die "no central header" unless substr($d, $c, 4) eq "PK\x01\x02";
  my $size = unpack("V", substr($d, $c + 20, 4));
  my $l = unpack("V", substr($d, $c + 42, 4));         # its local header
  my $start = $l + 30 + unpack("v", substr($d, $l + 26, 2)) + unpack("v", substr($d, $l + 28, 2));
  my $at = $start + 12 + int(($size - 12) / 2);        # past the encryption header
  substr($d, $at, 64) = join("", map { chr(ord($_) ^ 0x5A) } split(//, substr($d, $at, 64)));
  seek($f, 0, 0); print $f $d; close $f;' corrupt.dat

# A name that climbs out of the destination, between two good entries. Stored under a harmless
# name of the same length, then renamed in both headers.
mkdir -p slip/sub/XX/XX
printf 'good\r\n' > slip/good.txt
printf 'evil\r\n' > slip/sub/XX/XX/evil.txt
printf 'after\r\n' > slip/after.txt
(cd slip && zip -q -X -P "$password" ../zipslip.dat good.txt sub/XX/XX/evil.txt after.txt)
perl -e 'local $/; open(my $f, "+<:raw", $ARGV[0]) or die; my $d = <$f>;
  my $n = ($d =~ s{sub/XX/XX/evil\.txt}{sub/../../evil.txt}g); die "renamed $n" unless $n == 2;
  seek($f, 0, 0); print $f $d; close $f;' zipslip.dat

# The same name twice in a new folder (tools refuse to write that; renamed in both headers): the
# second finds the first in place and moves it to the backup folder.
mkdir -p twice/new
printf 'first copy\r\n' > twice/new/same.txt
printf 'second copy\r\n' > twice/new/samf.txt
(cd twice && zip -q -X -P "$password" ../twice.dat new/same.txt new/samf.txt)
perl -e 'local $/; open(my $f, "+<:raw", $ARGV[0]) or die; my $d = <$f>;
  my $n = ($d =~ s{new/samf\.txt}{new/same.txt}g); die "renamed $n" unless $n == 2;
  seek($f, 0, 0); print $f $d; close $f;' twice.dat

# A name the uninstall script cannot hold.
mkdir -p semi
printf 'ok\r\n' > semi/ok.txt
printf 'semi\r\n' > 'semi/semi;colon.txt'
printf 'later\r\n' > semi/later.txt
(cd semi && zip -q -X -P "$password" ../semicolon.dat ok.txt 'semi;colon.txt' later.txt)

# Renames an entry in both headers of an archive; the new name has the old one's length.
rename_entry() {
  perl -e 'my ($file, $from, $to) = @ARGV; die "lengths differ" unless length($from) == length($to);
    local $/; open(my $f, "+<:raw", $file) or die; my $d = <$f>;
    my $n = ($d =~ s{\Q$from\E}{$to}g); die "renamed $n" unless $n == 2;
    seek($f, 0, 0); print $f $d; close $f;' "$@"
}

# The same name in two letter cases, as an archive made on Linux may hold it.
mkdir -p case
printf 'upper case copy\r\n' > case/Readme.txt
printf 'lower case copy\r\n' > case/readme.txt
(cd case && zip -q -X -P "$password" ../case.dat Readme.txt readme.txt)

# Names Windows would store as another file, or that belong to the uninstall folder, each after a
# good entry: the run must refuse the archive before it changes anything.
mkdir -p refused
printf 'good\r\n' > refused/good.txt
printf 'bad\r\n' > refused/XXXXXXXXX.txt
for pair in "uninstall:UnInstall" "trailing-dot:x.txt....." "trailing-blank:x.txt    " "short-name:READ~1.TXT"; do
  label=${pair%%:*}
  name=${pair#*:}
  stored=$(printf 'X%.0s' $(seq 1 ${#name}))
  mkdir -p "refused/$label"
  cp refused/good.txt "refused/$label/good.txt"
  printf 'bad\r\n' > "refused/$label/$stored"
  (cd "refused/$label" && zip -q -X -P "$password" "../../refused-$label.dat" good.txt "$stored")
  rename_entry "refused-$label.dat" "$stored" "$name"
done
# An entry inside the uninstall folder: "UnInstall/uninstall.dat", which would replace the script.
mkdir -p refused/inner/XXXXXXXXX
printf 'Delete;C:\\Windows\\win.ini\r\n' > refused/inner/XXXXXXXXX/uninstall.dat
(cd refused/inner && zip -q -X -P "$password" ../../refused-inner.dat XXXXXXXXX/uninstall.dat)
rename_entry refused-inner.dat XXXXXXXXX/uninstall.dat UnInstall/uninstall.dat

# Many small files and a few large ones, so that a run takes long enough to be stopped midway.
mkdir -p many/data
for i in $(seq -w 1 400); do noise "$i" 3000 > "many/data/part$i.bin"; done
noise 9 2000000 > many/data/large1.bin
noise 10 2000000 > many/data/large2.bin
printf 'Zelvora Demo\r\nReadme\r\n' > many/readme.txt
(cd many && zip -q -X -P "$password" ../many.dat readme.txt data/large1.bin data/part*.bin data/large2.bin)
