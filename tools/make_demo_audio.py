#!/usr/bin/env python3
"""Makes the demo's sound: sound-effect sets, layered music with MIDI scores, radio songs,
jingles, an ambience loop and the silence file, under demo/audio/.

Music is composed here from a seeded melody over a I-vi-IV-V progression and rendered note by
note; sox shapes the sound effects and the ambience, oggenc encodes everything. Run it from the
repository root: tools/make_demo_audio.py (with "battle", only the battle's sounds and their set; with "npcvoices", only the voices of the
people the player talks to; with "battleui", only
the battle interface's sounds and the interface's set; with "weather", only the storm's and the kaiju's; with "housecat", only a house cat's frame sounds; with "event", only the sounds of what an event's outcome gives its cat and of its torn picture; with "drawers", only the slide of the house's drawers; with "cutscenes", only the cutscenes' soundtracks). The output is committed, so keep it small: music is
mono 22050 Hz at a low Vorbis quality."""
import array
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo", "audio")
RATE = 22050
TMP = tempfile.mkdtemp(prefix="quill_demo_audio_")


def run(*cmd):
    subprocess.run(cmd, check=True)


def midi_freq(n):
    return 440.0 * 2 ** ((n - 69) / 12)


class Track:
    """A mono mix buffer; notes are added into it."""

    def __init__(self, seconds):
        self.buf = array.array("f", bytes(4 * int(seconds * RATE)))

    def add(self, start, samples):
        buf = self.buf
        i0 = int(start * RATE)
        for i, v in enumerate(samples):
            j = i0 + i
            if j >= len(buf):
                # Tails wrap to the start, so a loop's last notes ring on into its first bar.
                j -= len(buf)
            buf[j] += v

    def write_ogg(self, path, quality=0, gain=0.8):
        peak = max(1e-9, max(abs(v) for v in self.buf))
        scale = gain / peak * 32767
        pcm = array.array("h", (int(max(-32767, min(32767, v * scale))) for v in self.buf))
        wav = os.path.join(TMP, "track.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(pcm.tobytes())
        os.makedirs(os.path.dirname(path), exist_ok=True)
        run("oggenc", "-Q", "-q", str(quality), "-o", path, wav)


def voice(freq, dur, kind, vel=1.0):
    n = int(dur * RATE)
    out = array.array("f", bytes(4 * n))
    two_pi = 2 * math.pi
    if kind == "pluck":
        for i in range(n):
            t = i / RATE
            env = math.exp(-t * 5.0) * min(1.0, t * 200)
            out[i] = vel * env * (math.sin(two_pi * freq * t) + 0.35 * math.sin(two_pi * 2 * freq * t) +
                                  0.1 * math.sin(two_pi * 3 * freq * t))
    elif kind == "bell":
        for i in range(n):
            t = i / RATE
            env = math.exp(-t * 3.0) * min(1.0, t * 400)
            out[i] = vel * env * (math.sin(two_pi * freq * t) + 0.4 * math.sin(two_pi * 2.76 * freq * t) * math.exp(-t * 6))
    elif kind == "pad":
        for i in range(n):
            t = i / RATE
            env = min(1.0, t * 2.0) * min(1.0, (dur - t) * 2.0)
            out[i] = vel * 0.3 * env * (math.sin(two_pi * freq * t) + 0.5 * math.sin(two_pi * freq * 1.003 * t))
    elif kind == "bass":
        for i in range(n):
            t = i / RATE
            env = math.exp(-t * 3.0) * min(1.0, t * 100)
            out[i] = vel * 0.8 * env * math.sin(two_pi * freq * t)
    elif kind == "kick":
        for i in range(n):
            t = i / RATE
            out[i] = vel * math.exp(-t * 18) * math.sin(two_pi * (45 + 90 * math.exp(-t * 30)) * t)
    elif kind == "brush":
        rnd = random.Random(7)
        for i in range(n):
            t = i / RATE
            out[i] = vel * 0.3 * math.exp(-t * 25) * (rnd.random() * 2 - 1)
    return out


PROGRESSION = [(48, [60, 64, 67]), (45, [57, 60, 64]), (41, [57, 60, 65]), (43, [59, 62, 67])]
PENTATONIC = [0, 2, 4, 7, 9]


def compose(seed, bars):
    """A melody of (start beat, length in beats, midi note) over the progression."""
    rnd = random.Random(seed)
    notes = []
    degree = 2
    beat = 0.0
    rhythms = [[1, 1, 1, 1], [1.5, 0.5, 1, 1], [0.5, 0.5, 1, 2], [2, 1, 1], [1, 0.5, 0.5, 2]]
    for bar in range(bars):
        for length in rnd.choice(rhythms):
            degree = max(0, min(9, degree + rnd.choice([-2, -1, -1, 0, 1, 1, 2])))
            note = 60 + 12 * (degree // 5) + PENTATONIC[degree % 5]
            if bar % 4 == 3 and beat % 4 + length >= 4:
                note = 60 + 12 * (degree // 5)  # phrases end on the tonic
            notes.append((beat, length, note))
            beat += length
    return notes


def write_midi(path, notes, bpm, division=480):
    """A two-track Standard MIDI File: tempo, then the melody (running status on)."""
    def vlq(v):
        out = [v & 0x7F]
        v >>= 7
        while v:
            out.insert(0, (v & 0x7F) | 0x80)
            v >>= 7
        return bytes(out)

    tempo = int(60_000_000 / bpm)
    conductor = vlq(0) + b"\xff\x51\x03" + tempo.to_bytes(3, "big") + vlq(0) + b"\xff\x2f\x00"
    events = []
    for start, length, note in notes:
        events.append((int(start * division), 0x90, note, 90))
        events.append((int((start + length * 0.9) * division), 0x90, note, 0))
    events.sort()
    body = b""
    now = 0
    running = None
    for tick, status, note, vel in events:
        body += vlq(tick - now)
        now = tick
        if status != running:
            body += bytes([status])
            running = status
        body += bytes([note, vel])
    body += vlq(0) + b"\xff\x2f\x00"
    chunks = b"MThd" + struct.pack(">IHHH", 6, 1, 2, division)
    for t in (conductor, body):
        chunks += b"MTrk" + struct.pack(">I", len(t)) + t
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(chunks)


def render(notes, bpm, bars, arrangement):
    beat_s = 60.0 / bpm
    track = Track(bars * 4 * beat_s)
    lead, octave, with_pad, drums, bass = arrangement
    for start, length, note in notes:
        track.add(start * beat_s, voice(midi_freq(note + 12 * octave), length * beat_s + 0.6, lead, 0.5))
    for bar in range(bars):
        root, chord = PROGRESSION[bar % 4]
        t0 = bar * 4 * beat_s
        if with_pad:
            for n in chord:
                track.add(t0, voice(midi_freq(n - 12), 4 * beat_s, "pad", 0.25))
        if bass:
            for b in range(4):
                track.add(t0 + b * beat_s, voice(midi_freq(root - 12 + (7 if b == 2 else 0)), beat_s, "bass", 0.45))
        if drums:
            for b in range(4):
                track.add(t0 + b * beat_s, voice(0, 0.3, "kick" if b % 2 == 0 else "brush", 0.6))
                track.add(t0 + (b + 0.5) * beat_s, voice(0, 0.1, "brush", 0.25))
    return track


def layered_song(name, seed, bpm, bars):
    notes = compose(seed, bars)
    music = os.path.join(ROOT, "music")
    # Same length and rate for every layer: they start together and stay on the same sample.
    layers = {
        "map": ("pluck", 0, True, False, False),
        "battle": ("pluck", 0, False, True, True),
        "event": ("bell", 1, True, False, False),
        "boss": ("pluck", -1, False, True, True),
    }
    for layer, arrangement in layers.items():
        render(notes, bpm, bars, arrangement).write_ogg(os.path.join(music, f"{name}_{layer}.ogg"), quality=-1)
    intro = Track(2 * 4 * 60.0 / bpm)
    for i, n in enumerate([60, 64, 67, 72, 67, 64, 62, 67]):
        intro.add(i * 60.0 / bpm, voice(midi_freq(n + 12), 1.2, "bell", 0.5))
    for n in PROGRESSION[0][1]:
        intro.add(0, voice(midi_freq(n - 12), 8 * 60.0 / bpm, "pad", 0.3))
    intro.write_ogg(os.path.join(music, f"{name}_intro.ogg"), quality=-1)
    write_midi(os.path.join(music, f"{name}.mid"), notes, bpm)


def radio_song(name, seed, bpm, bars, lead):
    notes = compose(seed, bars)
    render(notes, bpm, bars, (lead, 0, True, lead == "pluck", True)).write_ogg(
        os.path.join(ROOT, "music", "songs", f"{name}.ogg"), quality=-1)
    write_midi(os.path.join(ROOT, "music", "songs", f"{name}.mid"), notes, bpm)


def jingle(path, notes):
    t = Track(1.6)
    for i, n in enumerate(notes):
        t.add(i * 0.18, voice(midi_freq(n), 1.0, "bell", 0.6))
    t.write_ogg(path, quality=-1)


def sox_effect(path, *effects, rate=22050):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = os.path.join(TMP, "fx.wav")
    run("sox", "-q", "-n", "-r", str(rate), "-c", "1", "-b", "16", tmp, *effects)
    if path.endswith(".wav"):
        os.replace(tmp, path)
    else:
        run("oggenc", "-Q", "-q", "2", "-o", path, tmp)


def sound_effects():
    ui = os.path.join(ROOT, "ui")
    sox_effect(os.path.join(ui, "click.wav"), "synth", "0.06", "pluck", "E6", "fade", "0", "0.06", "0.04", "vol", "0.6")
    sox_effect(os.path.join(ui, "tick.wav"), "synth", "0.03", "pluck", "B6", "vol", "0.3")
    sox_effect(os.path.join(ui, "open.ogg"), "synth", "0.3", "pluck", "C6", "synth", "0.3", "pluck", "mix", "E6",
               "fade", "0", "0.3", "0.15", "vol", "0.6")
    sox_effect(os.path.join(ui, "close.ogg"), "synth", "0.3", "pluck", "G5", "synth", "0.3", "pluck", "mix", "E6",
               "fade", "0", "0.3", "0.15", "vol", "0.6")
    sox_effect(os.path.join(ui, "whoosh.ogg"), "synth", "0.5", "pinknoise", "band", "-n", "1200", "900",
               "fade", "q", "0.2", "0.5", "0.3", "vol", "0.5")
    combat = os.path.join(ROOT, "combat")
    for i, (f, d) in enumerate([(90, 0.18), (110, 0.15), (75, 0.2)]):
        sox_effect(os.path.join(combat, f"hit{i + 1}.ogg"), "synth", str(d), "brownnoise", "synth", str(d), "sine",
                   "mix", str(f), "fade", "0", str(d), str(d * 0.9), "vol", "0.8")
    sox_effect(os.path.join(combat, "swipe.ogg"), "synth", "0.25", "whitenoise", "band", "3000", "2000",
               "fade", "q", "0.05", "0.25", "0.2", "vol", "0.4")
    sox_effect(os.path.join(combat, "heal.ogg"), "synth", "0.6", "sine", "C6", "synth", "0.6", "sine", "mix", "E6",
               "synth", "0.6", "sine", "mix", "G6", "fade", "0", "0.6", "0.5", "tremolo", "8", "40", "vol", "0.4")
    sox_effect(os.path.join(combat, "meow.ogg"), "synth", "0.45", "sawtooth", "520-760", "lowpass", "1800",
               "vol", "0.3", "bend", "0.15,-500,0.3", "fade", "q", "0.08", "0.45", "0.2", "gain", "-n", "-6")
    house = os.path.join(ROOT, "house")
    sox_effect(os.path.join(house, "purr.ogg"), "synth", "2", "brownnoise", "lowpass", "300", "tremolo", "24", "90",
               "vol", "0.7")
    sox_effect(os.path.join(house, "crunch.wav"), "synth", "0.2", "whitenoise", "highpass", "1500", "tremolo", "30",
               "100", "fade", "0", "0.2", "0.1", "vol", "0.4")
    sox_effect(os.path.join(house, "chime.ogg"), "synth", "1.2", "pluck", "A5", "synth", "1.2", "pluck", "mix", "E6",
               "fade", "0", "1.2", "1.0", "vol", "0.5")


def house_cat_sounds():
    """A house cat's own frames: the paw's swish as a swat lands, a hiss, claws on a scratching
    post, the push of a jump and the soft thump of its landing (the events "Ani_HouseCat_*" of
    house_sfx.ruk)."""
    house = os.path.join(ROOT, "house")
    sox_effect(os.path.join(house, "paw_swish.ogg"), "synth", "0.18", "pinknoise", "highpass", "1200", "lowpass", "7000",
               "fade", "q", "0.03", "0.18", "0.12", "gain", "-n", "-8")
    sox_effect(os.path.join(house, "hiss.ogg"), "synth", "0.7", "whitenoise", "vol", "0.5", "highpass", "3000", "tremolo", "11", "30",
               "fade", "t", "0.08", "0.7", "0.3", "gain", "-n", "-12")
    sox_effect(os.path.join(house, "scratch.ogg"), "synth", "0.35", "brownnoise", "synth", "0.35", "whitenoise", "mix",
               "bandpass", "2500", "1.2q", "tremolo", "18", "95", "fade", "0", "0.35", "0.1", "gain", "-n", "-10")
    sox_effect(os.path.join(house, "paw_push.ogg"), "synth", "0.1", "brownnoise", "lowpass", "900",
               "fade", "q", "0.01", "0.1", "0.08", "gain", "-n", "-12")
    sox_effect(os.path.join(house, "paw_thump.ogg"), "synth", "0.16", "sine", "110-55", "synth", "0.16", "brownnoise", "mix",
               "lowpass", "400", "fade", "q", "0.005", "0.16", "0.14", "gain", "-n", "-8")


def drawer_sounds():
    """The house's drawers: a wooden board sliding out or back in (the events "DrawerOpen_*" and
    "DrawerClose_*" of ui_sfx.ruk)."""
    sox_effect(os.path.join(ROOT, "ui", "drawer_slide.ogg"), "synth", "0.3", "brownnoise", "vol", "0.6", "bandpass", "650",
               "1.5q", "tremolo", "22", "35", "fade", "q", "0.04", "0.3", "0.12", "gain", "-n", "-10")


def cutscene_soundtracks():
    """The intro's soundtrack ("audio/cutscenes/game_intro_music.ogg"), as long as its movie (two
    and a half seconds): a night chord swelling out of the black, bells climbing with the moon, a
    higher one as the name comes up, and the chord settling as the picture fades out. Mono 22050 Hz
    like the silence that the music player queues behind it, which a stream takes only at its own
    rate; every note dies away inside the track, which is heard once and never loops."""
    length = 2.5
    track = Track(length)

    def note(start, midi, dur, kind, vel):
        track.add(start, voice(midi_freq(midi), min(dur, length - start), kind, vel))

    for n in (48, 55, 64):
        note(0.0, n, length, "pad", 0.35)
    note(0.10, 36, 1.6, "bass", 0.25)
    for start, n in ((0.10, 67), (0.45, 72), (0.80, 76), (1.15, 79)):
        note(start, n + 12, 1.2, "bell", 0.45)
    note(1.40, 96, 1.1, "bell", 0.3)
    note(1.75, 72, 0.75, "bell", 0.25)
    note(1.75, 76, 0.75, "bell", 0.2)
    # The last third of a second fades to nothing, with the picture.
    fade = int(0.35 * RATE)
    buf = track.buf
    for i in range(fade):
        buf[len(buf) - fade + i] *= 1.0 - (i + 1) / fade
    track.write_ogg(os.path.join(ROOT, "cutscenes", "game_intro_music.ogg"), quality=-1)


def battle_interface_sounds():
    """The battle's bar: a card flicked, a pointer crossing one, the end-turn board, the bar rising
    and sinking, and the turn marker's flight to an ally (rising) or an enemy (falling)."""
    ui = os.path.join(ROOT, "ui")
    sox_effect(os.path.join(ui, "card.wav"), "synth", "0.07", "pinknoise", "band", "2600", "1800", "synth", "0.07",
               "pluck", "mix", "A5", "fade", "0", "0.07", "0.05", "vol", "0.5")
    sox_effect(os.path.join(ui, "cardhover.wav"), "synth", "0.04", "pinknoise", "band", "4000", "1500", "fade", "0",
               "0.04", "0.03", "vol", "0.25")
    sox_effect(os.path.join(ui, "endturn.wav"), "synth", "0.18", "pluck", "G4", "synth", "0.18", "pluck", "mix", "D5",
               "fade", "0", "0.18", "0.14", "vol", "0.6")
    sox_effect(os.path.join(ui, "barup.ogg"), "synth", "0.25", "pinknoise", "band", "-n", "900", "700", "bend",
               "0,600,0.2", "fade", "q", "0.05", "0.25", "0.15", "vol", "0.4")
    sox_effect(os.path.join(ui, "bardown.ogg"), "synth", "0.25", "pinknoise", "band", "-n", "900", "700", "bend",
               "0,-600,0.2", "fade", "q", "0.05", "0.25", "0.15", "vol", "0.4")
    sox_effect(os.path.join(ui, "markerally.ogg"), "synth", "0.35", "sine", "E5-B5", "synth", "0.35", "sine", "mix",
               "B5-E6", "fade", "q", "0.02", "0.35", "0.25", "vol", "0.4")
    sox_effect(os.path.join(ui, "markerenemy.ogg"), "synth", "0.35", "sine", "C5-F4", "synth", "0.35", "square", "mix",
               "F4-C4", "vol", "0.35", "lowpass", "1500", "fade", "q", "0.02", "0.35", "0.25")


def battle_sounds():
    """What a battle asks for besides hits: the round's gong, each class's turn, the ability banner,
    spell bursts, statuses, traps and the creatures' own voices."""
    combat = os.path.join(ROOT, "combat")
    sox_effect(os.path.join(combat, "gong.ogg"), "synth", "1.2", "sine", "G3", "synth", "1.2", "sine", "mix", "D4",
               "synth", "1.2", "sine", "mix", "G4", "fade", "0", "1.2", "1.1", "tremolo", "5", "30", "vol", "0.5")
    sox_effect(os.path.join(combat, "turn.ogg"), "synth", "0.25", "pluck", "C5", "synth", "0.25", "pluck", "mix", "G5",
               "fade", "0", "0.25", "0.2", "vol", "0.5")
    sox_effect(os.path.join(combat, "banner.ogg"), "synth", "0.4", "pinknoise", "band", "-n", "2500", "1500",
               "synth", "0.4", "sine", "mix", "E5-B5", "fade", "q", "0.05", "0.4", "0.3", "vol", "0.4")
    sox_effect(os.path.join(combat, "fire.ogg"), "synth", "0.7", "brownnoise", "synth", "0.7", "pinknoise", "mix",
               "lowpass", "1400", "tremolo", "14", "60", "fade", "q", "0.05", "0.7", "0.5", "vol", "0.7")
    sox_effect(os.path.join(combat, "lift.ogg"), "synth", "0.8", "sine", "E5-E6", "synth", "0.8", "sine", "mix",
               "G5-G6", "fade", "q", "0.1", "0.8", "0.5", "vol", "0.35")
    sox_effect(os.path.join(combat, "crackle.ogg"), "synth", "0.4", "whitenoise", "highpass", "2500", "tremolo",
               "40", "100", "fade", "0", "0.4", "0.3", "vol", "0.35")
    sox_effect(os.path.join(combat, "thunk.ogg"), "synth", "0.2", "sine", "140-60", "fade", "0", "0.2", "0.15",
               "vol", "0.7")
    sox_effect(os.path.join(combat, "snap.ogg"), "synth", "0.12", "whitenoise", "band", "1800", "800",
               "synth", "0.12", "square", "mix", "220", "fade", "0", "0.12", "0.1", "vol", "0.6")
    sox_effect(os.path.join(combat, "squawk.ogg"), "synth", "0.3", "sawtooth", "900-600", "lowpass", "2200",
               "tremolo", "30", "40", "fade", "q", "0.02", "0.3", "0.15", "vol", "0.35")
    sox_effect(os.path.join(combat, "squawk_death.ogg"), "synth", "0.6", "sawtooth", "700-250", "lowpass", "1800",
               "fade", "q", "0.02", "0.6", "0.4", "vol", "0.35")
    # A body falling, a shot leaving and one that meets nothing.
    sox_effect(os.path.join(combat, "thud.ogg"), "synth", "0.5", "sine", "90-40", "synth", "0.5", "brownnoise", "mix",
               "lowpass", "600", "fade", "0", "0.5", "0.4", "vol", "0.8")
    sox_effect(os.path.join(combat, "shot.ogg"), "synth", "0.25", "pinknoise", "band", "3000", "2000",
               "synth", "0.25", "sine", "mix", "1200-500", "fade", "q", "0.01", "0.25", "0.2", "vol", "0.45")
    sox_effect(os.path.join(combat, "whiff.ogg"), "synth", "0.3", "pinknoise", "band", "1200", "900",
               "fade", "q", "0.05", "0.3", "0.25", "vol", "0.35")


def event_outcome_sounds():
    """What an event's outcome gives its cat, heard as the cat's pose for it starts: a bright chime
    for a thing found, a metallic ring for a weapon, a low dissonant drone for a cursed one (lower
    still for a cursed weapon), a wobbling tone for an ill of the mind and a bubbling for a change
    of body (the events "Event_CatAni_get_*" of ui_sfx.ruk), and the rip of the subject's picture
    torn off ("Event_PaperTear")."""
    ui = os.path.join(ROOT, "ui")
    sox_effect(os.path.join(ui, "item_chime.ogg"), "synth", "0.7", "sine", "E6", "synth", "0.7", "sine", "mix", "B6",
               "synth", "0.7", "pluck", "mix", "E7", "fade", "0", "0.7", "0.6", "gain", "-n", "-8")
    # Partials off the harmonic series ring as struck metal does, not as a bell.
    sox_effect(os.path.join(ui, "weapon_ring.ogg"), "synth", "0.8", "square", "880", "synth", "0.8", "sine", "mix", "2350",
               "synth", "0.8", "sine", "mix", "3710", "lowpass", "5000", "fade", "l", "0", "0.8", "0.78",
               "gain", "-n", "-10")
    for name, low in (("cursed_drone.ogg", "A2"), ("cursed_weapon_drone.ogg", "F2")):
        # A tritone and a beating near-unison over the low note.
        sox_effect(os.path.join(ui, name), "synth", "0.9", "sawtooth", low, "synth", "0.9", "sawtooth", "mix", "%-6",
                   "synth", "0.9", "sine", "mix", "%+6", "lowpass", "900", "tremolo", "5", "40",
                   "fade", "q", "0.08", "0.9", "0.5", "gain", "-n", "-9")
    # The subject's old picture torn off over the new: a dry rip of paper fibres.
    sox_effect(os.path.join(ui, "paper_tear.ogg"), "synth", "0.35", "whitenoise", "vol", "0.5", "highpass", "1800", "lowpass", "7000",
               "tremolo", "45", "85", "fade", "q", "0.01", "0.35", "0.2", "gain", "-n", "-12")
    sox_effect(os.path.join(ui, "disorder_wobble.ogg"), "synth", "0.8", "sine", "440", "synth", "0.8", "sine", "fmod", "6",
               "vol", "0.5", "fade", "q", "0.05", "0.8", "0.3", "gain", "-n", "-9")
    sox_effect(os.path.join(ui, "mutation_bubble.ogg"), "synth", "0.8", "sine", "300-900", "synth", "0.8", "square",
               "amod", "11", "vol", "0.3", "bend", "0.2,400,0.2", "lowpass", "2500", "fade", "q", "0.03", "0.8", "0.25",
               "gain", "-n", "-10")


# The cats' voice sets: each a comment, its traits (Meta) and the sounds the game asks a cat for
# by name. base is the voice's middle pitch in Hz, rough how much growl is mixed into it.
VOICE_SETS = [
    ("mellow", "The mellow voice: anyone may have it.", {"cat_speaks": "false", "cat_swears": "false"}, 520, 0.0),
    ("squeaky", "The squeaky voice: anyone may have it.", {"cat_speaks": "false", "cat_swears": "false"}, 820, 0.0),
    ("gravel", "A low, rough voice that only suits a tom.", {"distinctly_male": "true"}, 300, 0.5),
    ("chirpy", "A bright voice that only suits a queen.", {"distinctly_female": "true"}, 700, 0.0),
    ("chatterbox", "A cat that says words now and then; it turns up once the player has come home from an "
     "adventure.", {"cat_speaks": "true"}, 600, 0.1),
    ("old_tom", "The voice of the old stray who has seen it all.",
     {"cat_speaks": "true", "cat_swears": "true", "distinctly_male": "true"}, 260, 0.35),
]


def voice_sounds(base, rough):
    """Sox effect chains per sound name: a meow is a sawtooth sweep through a lowpass, bent."""
    def meow(dur, f0, f1, bend_cents, fade_out):
        chain = ["synth", str(dur), "sawtooth", f"{f0:.0f}-{f1:.0f}"]
        if rough > 0:
            chain += ["synth", str(dur), "brownnoise", "mix"]
        chain += ["vol", "0.3", "lowpass", str(int(base * 3.2)), "bend", f"{dur * 0.3:.2f},{bend_cents},{dur * 0.6:.2f}",
                  "fade", "q", "0.05", str(dur), str(fade_out), "gain", "-n", "-6"]
        return chain
    return {
        "Normal": meow(0.45, base, base * 1.4, -500, 0.2),
        "Happy": meow(0.4, base * 1.1, base * 1.6, 300, 0.15) + ["tremolo", "18", "40"],
        "Sad": meow(0.9, base * 1.2, base * 0.9, -700, 0.5),
        "Angry": meow(0.6, base * 0.6, base * 0.8, -300, 0.2) + ["tremolo", "30", "60"],
        "Hit": meow(0.22, base * 1.5, base * 1.1, -400, 0.1),
        "Death": meow(1.2, base * 1.1, base * 0.6, -900, 0.8),
        "Sing": ["synth", "0.4", "sawtooth", f"{base:.0f}", "lowpass", str(int(base * 2.5)),
                 "tremolo", "6", "20", "fade", "q", "0.04", "0.4", "0.15", "gain", "-n", "-6"],
        "Jingle": meow(0.25, base * 1.3, base * 1.8, 200, 0.1),
        "Hiss": ["synth", "0.6", "whitenoise", "vol", "0.3", "highpass", "2500", "fade", "q", "0.05", "0.6", "0.3", "gain", "-n",
                 "-10"],
        "Purr": ["synth", "1.2", "brownnoise", "lowpass", str(int(base * 0.6)), "tremolo", str(18 + base / 60), "90",
                 "fade", "t", "0.1", "1.2", "0.2", "gain", "-n", "-8"],
    }


def voices():
    for name, comment, meta, base, rough in VOICE_SETS:
        folder = os.path.join(ROOT, "voices", name)
        groups = []
        for sound, chain in voice_sounds(base, rough).items():
            file = sound.lower() + ".ogg"
            sox_effect(os.path.join(folder, file), *chain)
            groups.append(f"  {sound}: {{ files: [{file}] }}")
        meta_lines = "".join(f"    {k} {v}\n" for k, v in meta.items())
        write(os.path.join("voices", name + ".ruk"),
              f"# {comment}\nSetName: {name}\nFolder: voices/{name}\nMeta {{\n{meta_lines}}}\n"
              "Channels: {\n  main: { volume: 1 }\n}\nSoundEffectGroups: {\n" + "\n".join(groups) + "\n}\n")


# The voices of the people the player talks to: one short sound per letter and digit, which the
# dialogue plays as a line is revealed ("NPC_<name>/voice_<letter>"). base is the voice's middle
# pitch in Hz; vowels are sung, the other letters start with a breath of noise.
NPC_VOICES = [
    ("Tracy", "Tracy, the house's shopkeeper: quick and bright.", 640),
]
VOICE_LETTERS = "abcdefghijklmnopqrstuvwxyz0123456789"


def npc_letter_sound(base, letter):
    k = VOICE_LETTERS.index(letter)
    # Seven steps of a scale spread the letters, so neighbouring letters never share a pitch.
    f0 = base * 2 ** ([0, 2, 4, 5, 7, 9, 11][k % 7] / 12 - 0.25)
    f1 = f0 * (1.06 if k % 2 else 0.95)
    if letter in "aeiouy":
        dur = 0.11
        return ["synth", str(dur), "triangle", f"{f0:.0f}-{f1:.0f}", "synth", str(dur), "sine", "mix",
                f"{f0 * 2:.0f}", "lowpass", str(int(base * 4)), "fade", "q", "0.01", str(dur), "0.05", "gain", "-n", "-9"]
    dur = 0.08
    return ["synth", str(dur), "square", f"{f0:.0f}-{f1:.0f}", "synth", str(dur), "pinknoise", "mix",
            "lowpass", str(int(base * 3)), "fade", "q", "0.005", str(dur), "0.04", "gain", "-n", "-12"]


def npc_voices():
    for name, comment, base in NPC_VOICES:
        folder = os.path.join(ROOT, "npcvoices", name.lower())
        groups = []
        for letter in VOICE_LETTERS:
            sox_effect(os.path.join(folder, letter + ".ogg"), *npc_letter_sound(base, letter))
            groups.append(f"  voice_{letter}: {{ files: [{letter}.ogg] }}")
        write(os.path.join("npcvoices", "NPC_" + name + ".ruk"),
              f"# {comment}\nSetName: NPC_{name}\nFolder: npcvoices/{name.lower()}\n"
              "Channels: {\n  main: { volume: 0.7, max_sounds: 3 }\n}\nSoundEffectGroups: {\n" + "\n".join(groups) + "\n}\n")


def ambience():
    sox_effect(os.path.join(ROOT, "ambience", "house_evening.ogg"), "synth", "6", "brownnoise", "lowpass", "500",
               "vol", "0.3", "synth", "6", "pinknoise", "mix", "highpass", "4000", "tremolo", "0.3", "60",
               "fade", "t", "0.05", "6", "0.05", "gain", "-n", "-14")
    # The lab of the ending's farewell: the low hum of its machines under a soft hiss.
    sox_effect(os.path.join(ROOT, "ambience", "Amb_BeaniesEnding.ogg"), "synth", "6", "sine", "110", "vol", "0.2",
               "synth", "6", "brownnoise", "mix", "lowpass", "900", "tremolo", "0.2", "30",
               "fade", "t", "0.05", "6", "0.05", "gain", "-n", "-16")


def weather_sounds():
    """The house's stormy day and the kaiju behind the hill: a thunder clap rolling off, a heavy
    far-off footfall, and the rain's ambience loop."""
    house = os.path.join(ROOT, "house")
    sox_effect(os.path.join(house, "thunder.ogg"), "synth", "3", "brownnoise", "lowpass", "260", "tremolo", "3", "70",
               "fade", "t", "0.02", "3", "2.4", "gain", "-n", "-4")
    sox_effect(os.path.join(house, "kaiju_step.ogg"), "synth", "0.7", "sine", "48-30", "synth", "0.7", "brownnoise",
               "mix", "lowpass", "180", "fade", "q", "0.01", "0.7", "0.6", "gain", "-n", "-3")
    sox_effect(os.path.join(ROOT, "ambience", "rain.ogg"), "synth", "6", "pinknoise", "highpass", "900", "lowpass", "6000",
               "synth", "6", "brownnoise", "mix", "tremolo", "0.5", "20", "fade", "t", "0.05", "6", "0.05",
               "gain", "-n", "-16")


def write(rel, text):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


SETS = {
    "ui_sfx.ruk": """# The interface's sounds.
SetName: UISFX
Folder: ui
Channels: {
  main: { volume: 0.8, max_sounds: 6 }
}
SoundEffectGroups: {
  GenericButton_Click: { files: [click.wav], pitch_range: [0.96, 1.04], delay_frames: 0 }
  GenericButton_Hover: { files: [tick.wav], volume_range: [0.6, 0.8], limit_period: 0.05 }
  GenericButton_Press: { files: [click.wav], volume: 0.6, pitch_range: [0.8, 0.84], delay_frames: 0 }
  MenuOpen: { files: [open.ogg] }
  MenuClose: { files: [close.ogg] }
  TransitionEnter_fade: { files: [whoosh.ogg], volume: 0.7 }
  MainMenu_Button_Play_Click: { files: [click.wav], pitch_range: [0.96, 1.04], delay_frames: 0 }
  MainMenu_Button_Play_Hover: { files: [tick.wav], volume_range: [0.6, 0.8], limit_period: 0.05 }
  MainMenu_Button_Play_Press: { files: [click.wav], volume: 0.6, pitch_range: [0.8, 0.84], delay_frames: 0 }
  MainMenu_Button_Settings_Click: { files: [click.wav], pitch_range: [0.96, 1.04], delay_frames: 0 }
  MainMenu_Button_Settings_Hover: { files: [tick.wav], volume_range: [0.6, 0.8], limit_period: 0.05 }
  MainMenu_Button_Settings_Press: { files: [click.wav], volume: 0.6, pitch_range: [0.8, 0.84], delay_frames: 0 }
  MainMenu_Button_Quit_Click: { files: [click.wav], pitch_range: [0.96, 1.04], delay_frames: 0 }
  MainMenu_Button_Quit_Hover: { files: [tick.wav], volume_range: [0.6, 0.8], limit_period: 0.05 }
  MainMenu_Button_Quit_Press: { files: [click.wav], volume: 0.6, pitch_range: [0.8, 0.84], delay_frames: 0 }
  MainMenu_Button_Meow_Click: { files: [click.wav], pitch_range: [0.96, 1.04], delay_frames: 0 }
  MainMenu_Button_Meow_Hover: { files: [tick.wav], volume_range: [0.6, 0.8], limit_period: 0.05 }
  MainMenu_Button_Meow_Press: { files: [click.wav], volume: 0.6, pitch_range: [0.8, 0.84], delay_frames: 0 }
  SaveFile_TerminateButton_Click: { files: [click.wav], pitch_range: [0.96, 1.04], delay_frames: 0 }
  SaveFile_TerminateButton_Hover: { files: [tick.wav], volume_range: [0.6, 0.8], limit_period: 0.05 }
  SaveFile_TerminateButton_Press: { files: [click.wav], volume: 0.6, pitch_range: [0.8, 0.84], delay_frames: 0 }
  SaveFile_Hover0: { files: [tick.wav], volume_range: [0.6, 0.8], limit_period: 0.05 }
  SaveFile_Hover1: { files: [tick.wav], volume_range: [0.6, 0.8], limit_period: 0.05 }
  SaveFile_Hover2: { files: [tick.wav], volume_range: [0.6, 0.8], limit_period: 0.05 }
  SaveFile_New: { files: [click.wav], pitch_range: [0.9, 1.1], delay_frames: 0 }
  SaveFile_Continue: { files: [click.wav], pitch_range: [0.9, 1.1], delay_frames: 0 }
  SaveFile_Delete: { files: [click.wav], pitch_range: [0.9, 1.1], delay_frames: 0 }
  Combat_MoveButton_Click: { files: [card.wav], pitch_range: [0.96, 1.04], delay_frames: 0 }
  Combat_MoveButton_Hover: { files: [cardhover.wav], volume_range: [0.5, 0.7], limit_period: 0.05 }
  Combat_MoveButton_Press: { files: [card.wav], volume: 0.6, pitch_range: [0.8, 0.84], delay_frames: 0 }
  Combat_AttackButton_Click: { files: [card.wav], pitch_range: [0.96, 1.04], delay_frames: 0 }
  Combat_AttackButton_Hover: { files: [cardhover.wav], volume_range: [0.5, 0.7], limit_period: 0.05 }
  Combat_AttackButton_Press: { files: [card.wav], volume: 0.6, pitch_range: [0.8, 0.84], delay_frames: 0 }
  Combat_SpellButton_Click: { files: [card.wav], pitch_range: [0.96, 1.04], delay_frames: 0 }
  Combat_SpellButton_Hover: { files: [cardhover.wav], volume_range: [0.5, 0.7], limit_period: 0.05 }
  Combat_SpellButton_Press: { files: [card.wav], volume: 0.6, pitch_range: [0.8, 0.84], delay_frames: 0 }
  Combat_ItemButton_Click: { files: [card.wav], pitch_range: [0.96, 1.04], delay_frames: 0 }
  Combat_ItemButton_Hover: { files: [cardhover.wav], volume_range: [0.5, 0.7], limit_period: 0.05 }
  Combat_ItemButton_Press: { files: [card.wav], volume: 0.6, pitch_range: [0.8, 0.84], delay_frames: 0 }
  Combat_PassiveButton_Click: { files: [card.wav], pitch_range: [0.96, 1.04], delay_frames: 0 }
  Combat_PassiveButton_Hover: { files: [cardhover.wav], volume_range: [0.5, 0.7], limit_period: 0.05 }
  Combat_PassiveButton_Press: { files: [card.wav], volume: 0.6, pitch_range: [0.8, 0.84], delay_frames: 0 }
  Combat_EndTurnButton_Click: { files: [endturn.wav], pitch_range: [0.96, 1.04], delay_frames: 0 }
  Combat_EndTurnButton_Hover: { files: [cardhover.wav], volume_range: [0.5, 0.7], limit_period: 0.05 }
  Combat_EndTurnButton_Press: { files: [card.wav], volume: 0.6, pitch_range: [0.8, 0.84], delay_frames: 0 }
  CombatMenu_Show: { files: [barup.ogg], volume: 0.7 }
  CombatMenu_Hide: { files: [bardown.ogg], volume: 0.6 }
  CurrentTurnIndicator_GoToAlly: { files: [markerally.ogg], volume: 0.6 }
  CurrentTurnIndicator_GoToEnemy: { files: [markerenemy.ogg], volume: 0.6 }
  AbilityTargetTileHover_Move_Valid: { files: [tick.wav], volume_range: [0.6, 0.8], pitch_range: [1.10, 1.10], limit_period: 0.05 }
  AbilityTargetTileHover_Move_Empty: { files: [tick.wav], volume_range: [0.4, 0.5], pitch_range: [1.00, 1.00], limit_period: 0.05 }
  AbilityTargetConfirm_Move: { files: [click.wav], pitch_range: [1.00, 1.00], delay_frames: 0 }
  AbilityTargetTileHover_Attack_Valid: { files: [tick.wav], volume_range: [0.6, 0.8], pitch_range: [0.95, 0.95], limit_period: 0.05 }
  AbilityTargetTileHover_Attack_Empty: { files: [tick.wav], volume_range: [0.4, 0.5], pitch_range: [0.85, 0.85], limit_period: 0.05 }
  AbilityTargetConfirm_Attack: { files: [click.wav], pitch_range: [0.85, 0.85], delay_frames: 0 }
  AbilityTargetTileHover_Spell_Valid: { files: [tick.wav], volume_range: [0.6, 0.8], pitch_range: [1.30, 1.30], limit_period: 0.05 }
  AbilityTargetTileHover_Spell_Empty: { files: [tick.wav], volume_range: [0.4, 0.5], pitch_range: [1.20, 1.20], limit_period: 0.05 }
  AbilityTargetConfirm_Spell: { files: [click.wav], pitch_range: [1.20, 1.20], delay_frames: 0 }
  AbilityTargetTileHover_Heal_Valid: { files: [tick.wav], volume_range: [0.6, 0.8], pitch_range: [1.20, 1.20], limit_period: 0.05 }
  AbilityTargetTileHover_Heal_Empty: { files: [tick.wav], volume_range: [0.4, 0.5], pitch_range: [1.10, 1.10], limit_period: 0.05 }
  AbilityTargetConfirm_Heal: { files: [click.wav], pitch_range: [1.10, 1.10], delay_frames: 0 }
}
""",
    "combat_sfx.ruk": """# Battle sounds: hits fall off with distance and pan across the board.
SetName: CombatSFX
Folder: combat
Channels: {
  main: { volume: 1 }
  world: { parent: environment, do_falloff: true, volume_falloff_range: [2, 14], pan_falloff_range: [0, 6], max_sounds: 12 }
}
SoundEffectGroups: {
  DamageHealthMed: { files: [hit1.ogg, hit2.ogg, hit3.ogg], channel: world, pitch_range: [0.9, 1.1], limit_amount: 3, limit_period: 0.1 }
  Swipe: { files: [swipe.ogg], channel: world, extra_events: [DamageHealthMed], delay_frames: 0 }
  Heal: { files: [heal.ogg], channel: world }
  Meow: { files: [meow.ogg], channel: world, pitch_range: [0.85, 1.2], play_chance: 0.8 }
  DamageHealthLow: { files: [hit1.ogg, hit2.ogg, hit3.ogg], channel: world, volume: 0.6, pitch_range: [1.05, 1.2], limit_amount: 3, limit_period: 0.1 }
  CombatMessage_BattleStart: { files: [gong.ogg] }
  CombatMessage_RoundStart: { files: [gong.ogg], volume: 0.6, pitch_range: [1.1, 1.1] }
  CombatMessage_Ambushed: { files: [gong.ogg], pitch_range: [0.8, 0.8] }
  CombatMessage_Ambushing: { files: [gong.ogg], pitch_range: [1.25, 1.25] }
  CombatMessage_Exhaustion: { files: [gong.ogg], pitch_range: [0.7, 0.7] }
  CombatMessage_VictoryWithRewards: { files: [gong.ogg], pitch_range: [1.5, 1.5] }
  CombatMessage_Victory: { files: [gong.ogg], pitch_range: [1.35, 1.35] }
  StartTurn_Colorless: { files: [turn.ogg] }
  StartTurn_Fighter: { files: [turn.ogg], pitch_range: [0.84, 0.84] }
  StartTurn_Hunter: { files: [turn.ogg], pitch_range: [1.12, 1.12] }
  StartTurn_Mage: { files: [turn.ogg], pitch_range: [1.26, 1.26] }
  StartTurn_Jester: { files: [turn.ogg], pitch_range: [1.5, 1.5] }
  AbilityBanner: { files: [banner.ogg] }
  SpellSpawn_Fire: { files: [fire.ogg], channel: world }
  SpellSpawn_Hit: { files: [swipe.ogg], channel: world }
  SpellSpawn_SpiritLift: { files: [lift.ogg], channel: world }
  StatusApply_Burn: { files: [crackle.ogg], channel: world }
  StatusApply_Immobile: { files: [thunk.ogg], channel: world }
  StatusApply_Stun: { files: [thunk.ogg], channel: world, pitch_range: [1.3, 1.3] }
  StatusApply_Wet: { files: [heal.ogg], channel: world, pitch_range: [0.7, 0.7] }
  Tick_Burn: { files: [crackle.ogg], channel: world, volume: 0.7 }
  Tick_Immobile: { files: [thunk.ogg], channel: world, volume: 0.7 }
  Tick_Stun: { files: [thunk.ogg], channel: world, volume: 0.7, pitch_range: [1.3, 1.3] }
  FireExtinguish: { files: [fire.ogg], channel: world, pitch_range: [0.6, 0.6] }
  TextPopup_COMBAT_POPUP_IMMOBILE: { files: [thunk.ogg], volume: 0.5 }
  TextPopup_COMBAT_POPUP_STUNNED: { files: [thunk.ogg], volume: 0.5, pitch_range: [1.3, 1.3] }
  TriggerTrap_DamageTrap: { files: [snap.ogg], channel: world }
  Voice_Hit: { files: [squawk.ogg], channel: world, pitch_range: [0.9, 1.15] }
  Voice_Angry: { files: [squawk.ogg], channel: world, pitch_range: [0.75, 0.85] }
  Voice_Death: { files: [squawk_death.ogg], channel: world }
  DamageHealthHigh: { files: [hit1.ogg, hit2.ogg, hit3.ogg], channel: world, pitch_range: [0.75, 0.85], limit_amount: 3, limit_period: 0.1 }
  DamageHealthLowCrit: { files: [hit1.ogg, hit2.ogg, hit3.ogg], channel: world, extra_events: [CritSting], pitch_range: [1.05, 1.2], limit_amount: 3, limit_period: 0.1 }
  DamageHealthMedCrit: { files: [hit1.ogg, hit2.ogg, hit3.ogg], channel: world, extra_events: [CritSting], pitch_range: [0.9, 1.1], limit_amount: 3, limit_period: 0.1 }
  DamageHealthHighCrit: { files: [hit1.ogg, hit2.ogg, hit3.ogg], channel: world, extra_events: [CritSting], pitch_range: [0.75, 0.85], limit_amount: 3, limit_period: 0.1 }
  CritSting: { files: [snap.ogg], channel: world, pitch_range: [1.4, 1.4] }
  DamageShield: { files: [thunk.ogg], channel: world, pitch_range: [1.7, 1.7] }
  DamageDivineShield: { files: [lift.ogg], channel: world, volume: 0.8, pitch_range: [1.2, 1.2] }
  DamageBlocked: { files: [thunk.ogg], channel: world, pitch_range: [2.2, 2.2] }
  DeathSound: { files: [thud.ogg], channel: world }
  ProjectileSpawn_Projectile: { files: [shot.ogg], channel: world, pitch_range: [0.95, 1.05] }
  ProjectileHitCharacter_Projectile: { files: [snap.ogg], channel: world, volume: 0.7, pitch_range: [0.8, 0.8] }
  ProjectileHitNothing_Projectile: { files: [whiff.ogg], channel: world }
  ProjectileReflected_Projectile: { files: [thunk.ogg], channel: world, pitch_range: [1.9, 1.9] }
  Cast_Strike: { files: [swipe.ogg], channel: world, pitch_range: [0.9, 1.1] }
  Cast_Shot: { files: [snap.ogg], channel: world, volume: 0.6, pitch_range: [1.5, 1.5] }
  Cast_Spell: { files: [lift.ogg], channel: world, volume: 0.7, pitch_range: [0.8, 0.8] }
  Cast_Heal: { files: [heal.ogg], channel: world, pitch_range: [1.2, 1.2] }
}
""",
    "house_sfx.ruk": """# Sounds of the house.
SetName: HouseSFX
Folder: house
Channels: {
  main: { volume: 0.9 }
}
SoundEffectGroups: {
  HousePurr: { files: [purr.ogg], volume: 0.6 }
  Eat: { files: [crunch.wav], pitch_range: [0.9, 1.1] }
  DoorChime: { files: [chime.ogg], preempt: [Eat] }
}
""",
}

MUSIC_INFO = """# Music entries: layer files (battle, map, event, boss) under audio/music/, an intro, a score.
main_menu: {
  intro: main_menu_intro.ogg
  battle: main_menu_battle.ogg
  map: main_menu_map.ogg
  event: main_menu_event.ogg
  boss: main_menu_boss.ogg
  midi: main_menu.mid
}
catsanova: { boss: songs/catsanova.ogg, midi: songs/catsanova.mid, intros: [radio/jingles/hello.ogg], outros: [radio/jingles/goodbye.ogg] }
lullaby: { boss: songs/lullaby.ogg, midi: songs/lullaby.mid, outros: [radio/jingles/goodbye.ogg] }
rainy_window: { boss: songs/rainy_window.ogg, midi: songs/rainy_window.mid, intros: [radio/jingles/hello.ogg] }
"""

RADIO = """# Stations of the house radio and the walk between songs, jingles, intros and outros.
all: [catsanova, lullaby, rainy_window]
tutorial_radio: [catsanova, lullaby]
locked: []
radio_state_machine: {
  begin: { next: [intro] }
  intro: { special_playlist: intros, next: [song] }
  song: { playlist: songs, next: [outro, song] }
  outro: { special_playlist: outros, next: [jingle] }
  jingle: { playlist: jingles, next: [intro] }
  songs_only: { playlist: songs, next: [songs_only] }
}
"""


def write_set(name):
    """A sound set's first version. The sets in demo/audio have grown entry by entry since they were
    first written here, and those files are now their source: one already there is left alone."""
    if os.path.exists(os.path.join(ROOT, name)):
        return
    write(name, SETS[name])


def main():
    random.seed(1)
    if sys.argv[1:] == ["voices"]:
        voices()
        return 0
    if sys.argv[1:] == ["npcvoices"]:
        npc_voices()
        return 0
    # A house cat's frame sounds alone (their entries stand in house_sfx.ruk).
    if sys.argv[1:] == ["housecat"]:
        house_cat_sounds()
        return 0
    # The weather's and the kaiju's sounds alone (their entries stand in house_sfx.ruk).
    if sys.argv[1:] == ["weather"]:
        weather_sounds()
        return 0
    # The sounds of what an event's outcome gives its cat alone (their entries stand in ui_sfx.ruk).
    if sys.argv[1:] == ["event"]:
        event_outcome_sounds()
        return 0
    # The drawers' slide alone (its entries stand in ui_sfx.ruk).
    if sys.argv[1:] == ["drawers"]:
        drawer_sounds()
        return 0
    # The cutscenes' soundtracks alone.
    if sys.argv[1:] == ["cutscenes"]:
        cutscene_soundtracks()
        return 0
    # The battle's own sounds and their set alone, leaving every other file as it is.
    if sys.argv[1:] == ["battle"]:
        battle_sounds()
        write_set("combat_sfx.ruk")
        return 0
    # The battle interface's sounds and the interface's set alone.
    if sys.argv[1:] == ["battleui"]:
        battle_interface_sounds()
        write_set("ui_sfx.ruk")
        return 0
    for name in SETS:
        write_set(name)
    write(os.path.join("music", "music_info.ruk"), MUSIC_INFO)
    write(os.path.join("music", "radio.ruk"), RADIO)
    sound_effects()
    battle_interface_sounds()
    battle_sounds()
    voices()
    npc_voices()
    ambience()
    weather_sounds()
    house_cat_sounds()
    event_outcome_sounds()
    drawer_sounds()
    cutscene_soundtracks()
    sox_effect(os.path.join(ROOT, "util", "silence.ogg"), "trim", "0", "1")
    layered_song("main_menu", seed=11, bpm=100, bars=8)
    radio_song("catsanova", seed=21, bpm=112, bars=8, lead="pluck")
    radio_song("lullaby", seed=31, bpm=84, bars=6, lead="bell")
    radio_song("rainy_window", seed=41, bpm=96, bars=8, lead="pluck")
    jingles = os.path.join(ROOT, "music", "radio", "jingles")
    jingle(os.path.join(jingles, "hello.ogg"), [72, 76, 79, 84])
    jingle(os.path.join(jingles, "goodbye.ogg"), [84, 79, 76, 72])
    jingle(os.path.join(jingles, "tea_time.ogg"), [67, 72, 71, 76, 79])
    print("demo audio written to", os.path.normpath(ROOT))


if __name__ == "__main__":
    sys.exit(main())
