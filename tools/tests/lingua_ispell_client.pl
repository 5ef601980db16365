use strict; use warnings;
use Lingua::Ispell qw(spellcheck add_word save_dictionary use_personal_dictionary);
binmode STDOUT, ':raw';
$Lingua::Ispell::path = $ENV{VELT};
use_personal_dictionary($ENV{PERSONAL}) if $ENV{PERSONAL};
open my $in, '<:raw', $ARGV[0] or die;
my $n = 0;
while (my $line = <$in>) {
  $n++;
  chomp $line;
  for my $r (spellcheck($line)) {
    die "protocol error: $r->{commentary}\n" if $r->{type} eq 'unknown';
    next if $r->{type} eq 'ok';
    # ispell offsets count from 1 in the line as sent (after its '^').
    printf "%d:%d: %s\n", $n, $r->{offset}, $r->{term};
  }
}
if ($ENV{ADD}) { add_word($ENV{ADD}); save_dictionary(); spellcheck("sync"); }
